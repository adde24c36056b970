-- Runs the plug-in in Ardour's headless Lua session tool (ardour7-lua), as a user would in a session:
-- discovery, latency, sidechain, parameter values on load and after a save and reload, and an export
-- of a compressed sine. Settings come from the environment; every check prints "ok" or "FAIL".
local format = os.getenv ("T318_FORMAT")           -- "LV2" or "VST3"
local plugin_id = os.getenv ("T318_PLUGIN_ID")     -- LV2 URI or VST3 class ID
local session_dir = os.getenv ("T318_SESSION_DIR")
local export_dir = os.getenv ("T318_EXPORT_DIR")
local seconds = tonumber (os.getenv ("T318_SECONDS") or "6")
local rate = 48000

local failures = 0
local function check (ok, what)
	if ok then print ("ok   " .. what) else print ("FAIL " .. what); failures = failures + 1 end
end

-- The settings the user changes, by parameter: LV2 shows real values, VST3 normalised ones.
local settings = {
	{ lv2 = "cv_t318_ratio_s",   vst3 = "Ratio",       real = 3.0,   normalised = 0.6 },
	{ lv2 = "cv_t318_vth_s",     vst3 = "Vth",         real = -10.0, normalised = 15.0 / 35.0 },
	{ lv2 = "cv_t318_trimout_s", vst3 = "Trim Out",    real = -6.0,  normalised = 0.5 ^ 1.7 },
	{ lv2 = "cv_t318_stckdrv_s", vst3 = "Stock&Drive", real = 1.0,   normalised = 1.0 },
	{ lv2 = "cv_t318_rls_s",     vst3 = "Release",     real = 200.0, normalised = 160.0 / 360.0 },
}

-- Every parameter control of the plug-in insert: name -> control. LV2 parameters are properties
-- (their control is named "property-" .. URI), VST3 parameters are plug-in parameters.
local function parameter_controls (insert)
	local controls = {}
	local automatable = insert:to_automatable ()
	for param in automatable:all_automatable_params ():iter () do
		local c = automatable:automation_control (param, false)
		if not c:isnil () then
			local name = c:name ()
			if format == "LV2" then
				local id = string.match (name, "^property%-.*:(cv_t318_[%w_]+)$")
				if id then controls[id] = c end
			elseif param:type () == ARDOUR.AutomationType.PluginAutomation and name ~= "hidden" then
				controls[name] = c
			end
		end
	end
	return controls
end

local function key_of (s) return format == "LV2" and s.lv2 or s.vst3 end
local function value_of (s) return format == "LV2" and s.real or s.normalised end

local function settle () ARDOUR.LuaAPI.usleep (1500000) end

local function find_insert (route)
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		if proc:isnil () then return nil end
		local insert = proc:to_insert ()
		if not insert:isnil () and string.find (insert:name (), "T318") then return insert end
		i = i + 1
	end
end

ARDOUR.config ():set_hide_dummy_backend (false)
AudioEngine:set_backend (os.getenv ("T318_BACKEND") or "None (Dummy)", "", "") -- JACK: the server JACK_DEFAULT_SERVER names
create_session (session_dir, "t318", rate)

local found = false
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.unique_id == plugin_id then found = true end
end
check (found, format .. " discovered")

local track = Session:new_audio_track (2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local generator = ARDOUR.LuaAPI.new_luaproc (Session, "SinGen")
track:add_processor_by_index (generator, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param (generator, 0, 1000)       -- Hz
ARDOUR.LuaAPI.set_processor_param (generator, 1, -6.0206)    -- dB: a 0.5 peak sine, as t318-render's "sine"

local kind = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local plugin = ARDOUR.LuaAPI.new_plugin (Session, plugin_id, kind, "")
check (not plugin:isnil (), format .. " instantiated")
if plugin:isnil () then
	print ("1 FAILED")
	return
end
track:add_processor_by_index (plugin, 1, nil, true)
settle ()

local insert = find_insert (track)
check (insert ~= nil, format .. " insert on the track")
check (insert:signal_latency () == 65, format .. " latency 65 (reported " .. insert:signal_latency () .. ")")

local io = insert:plugin (0)
local sidechain_ports = 0
for i = 0, 3 do
	local port = io:describe_io_port (ARDOUR.DataType ("audio"), true, i)
	if port.is_sidechain then sidechain_ports = sidechain_ports + 1 end
	print (string.format ("     input %d: %s (group %s)%s", i, port.name, port.group_name, port.is_sidechain and ", sidechain" or ""))
end
check (sidechain_ports == 2, format .. " two sidechain inputs flagged (" .. sidechain_ports .. ")")

-- On load every parameter reads its default. Ardour 7's controls of LV2 patch parameters hold only
-- what the host set (its generic editor follows the plug-in's patch:Set messages instead, which jalv
-- checks), so the values are checked here for VST3; for LV2 the list is.
local controls = parameter_controls (insert)
local count, at_default = 0, 0
for name, c in pairs (controls) do
	count = count + 1
	local default = c:desc ().normal
	if math.abs (c:get_value () - default) < 1e-4 then
		at_default = at_default + 1
	elseif format == "VST3" then
		print (string.format ("     %s reads %g, default %g", name, c:get_value (), default))
	end
end
-- 23 either way: VST3's 24th, Gain Reduction, is a read-only meter, which Ardour does not automate.
check (count == 23, format .. " parameters listed (" .. count .. ")")
if format == "VST3" then
	check (count > 0 and at_default == count, format .. " every parameter at its default on load (" .. at_default .. " of " .. count .. ")")
end

for _, s in ipairs (settings) do
	controls[key_of (s)]:set_value (value_of (s), PBD.GroupControlDisposition.NoGroup)
end
settle ()
Session:save_state ("", false, false, false, false, false)
close_session ()

load_session (session_dir, "t318")
settle ()
local track = Session:route_by_name ("Sine")
local insert = find_insert (track)
check (insert ~= nil, format .. " insert restored")
controls = parameter_controls (insert)
if format == "VST3" then
	for _, s in ipairs (settings) do
		local v = controls[key_of (s)]:get_value ()
		check (math.abs (v - value_of (s)) < 1e-4, string.format ("%s %s = %g after reload (set %g)", format, key_of (s), v, value_of (s)))
	end
	local unchanged, others = 0, 0
	for name, c in pairs (controls) do
		local set = false
		for _, s in ipairs (settings) do if key_of (s) == name then set = true end end
		if not set then
			others = others + 1
			if math.abs (c:get_value () - c:desc ().normal) < 1e-4 then unchanged = unchanged + 1 end
		end
	end
	check (unchanged == others, format .. " the other parameters at their defaults after reload (" .. unchanged .. " of " .. others .. ")")
end

-- Without an export folder (make test-daws) no export: Ardour 7.3's Lua export now and then frees its
-- port channels twice (munmap_chunk() in PortExportChannel::~PortExportChannel, with any plug-in).
if export_dir and export_dir ~= "" then
	local export = Session:simple_export ()
	export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348")    -- WAV at the session rate
	export:set_folder (export_dir)
	export:set_name ("t318-" .. string.lower (format))
	export:set_range (0, seconds * rate)
	check (export:run_export (), format .. " export ran")
end

Session:save_state ("", false, false, false, false, false)

-- The VST3's gain-reduction meter reaches the host as the read-only output Ardour reads while it plays
-- (it is no longer an edit, which made Ardour mark the session modified at every tick).
Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (3000000)
local reduction = nil
local plug = insert:plugin (0)
for i = 0, plug:parameter_count () - 1 do
	if not plug:parameter_is_input (i) and plug:parameter_label (i) == "Gain Reduction" then reduction = ARDOUR.LuaAPI.get_plugin_insert_param (insert, i, false) end
end
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
if format == "VST3" then
	check (reduction ~= nil and reduction > 0.2, format .. " gain reduction seen by the host while playing (" .. tostring (reduction) .. ")")
end

-- After an export the verdict comes before closing: Ardour's export crash (above) happens in the close.
local exported = export_dir and export_dir ~= ""
if exported then print (failures == 0 and "ALL PASSED" or (failures .. " FAILED")) end
close_session ()
if not exported then print (failures == 0 and "ALL PASSED" or (failures .. " FAILED")) end
