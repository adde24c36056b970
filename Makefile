# T318 Sable Arc: the set-up, build, test and benchmark commands.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release
PRODUCT := T318 Sable Arc
ARTEFACTS := $(BUILD_DIR)/T318_artefacts/Release

.PHONY: setup configure build build-app test test-engine-only run install uninstall render bench clean fuzz fuzz-seeds test-asan test-tsan test-hosts gallery artwork-memory screenshots editor-cost editor-rounds editor-leaks test-aarch64 reference-renders mutants

setup:
	@./scripts/setup.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# What `make run` needs: the plug-ins, the Standalone and the renderer, without the tests and benchmarks.
APP_TARGETS := T318_VST3 T318_LV2 T318_Standalone t318_render
build-app: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(APP_TARGETS)

# Everything the tests run (the benchmarks are built by their own targets), then the engine alone.
test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-engine-only

# The engine library and its own tests alone, in a build of their own without JUCE's GUI modules, the
# processor or the editor: a file of the engine that reaches above it fails here (.ci/run runs it).
ENGINE_BUILD_DIR ?= build-engine
test-engine-only: setup
	cmake -S . -B $(ENGINE_BUILD_DIR) $(CMAKE_FLAGS) -DT318_ENGINE_ONLY=ON
	cmake --build $(ENGINE_BUILD_DIR) -j $(JOBS) --target t318_engine_tests
	cd $(ENGINE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Writes the stored reference renders (tests/engine/reference-renders) anew, for a deliberate change of the
# sound only: the commit that carries them says why the sound changed.
reference-renders: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_tests
	T318_WRITE_REFERENCE_RENDERS=1 $(BUILD_DIR)/tests/t318_tests --gtest_filter='ReferenceRender.*'

# One-line faults planted one at a time in a copy of the sources, each built in build-mutants and run against
# the tests that cover its file; prints every survivor and a total (scripts/mutants.py). Not part of `make test`.
mutants: setup
	./scripts/mutants.py --jobs $(JOBS)

# Per user by default; `make install PREFIX=/usr/local [DESTDIR=...]` installs system-wide.
PREFIX ?=
DESTDIR ?=
INSTALL_TARGETS := T318_VST3 T318_LV2 T318_Standalone t318_render t318_desktop_icon

# Builds what install copies; `make setup` (apt-get) runs only when there is no build folder yet.
install: $(if $(wildcard $(BUILD_DIR)/build.ninja),,configure)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	./scripts/install.sh install $(BUILD_DIR) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	./scripts/install.sh uninstall $(BUILD_DIR) "$(PREFIX)" "$(DESTDIR)"

render: build-app
	mkdir -p out
	$(BUILD_DIR)/tools/render/t318-render demo out/demo.wav

run: install render
	@if [ -n "$$DISPLAY" ]; then \
		echo "Opening the Standalone app"; \
		"$(ARTEFACTS)/Standalone/$(PRODUCT)" & \
	else \
		echo "No display: the Standalone app is at $(ARTEFACTS)/Standalone/$(PRODUCT)"; \
	fi

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_bench
	$(BUILD_DIR)/bench/t318_bench --benchmark_counters_tabular=true

# Every image of the panel in its states, and the panel composited, as PNGs in out/gallery (no display needed).
gallery: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_gallery

# The resident memory the first editor of a process adds at three sizes, and an instance's without an editor
# (in the process and through JUCE's VST3 and LV2 hosting), each from a fresh process.
artwork-memory: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_memory t318_hosted_instances T318_VST3 T318_LV2
	scripts/artwork-memory.sh $(BUILD_DIR)

# Our LV2's CPU cost beside open-source compressor and limiter LV2s from Debian; builds under the shared lock.
PEER_PACKAGES := lsp-plugins-lv2 calf-plugins x42-plugins zam-plugins
.PHONY: bench-peers
bench-peers: configure
	@missing=""; for p in $(PEER_PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "bench-peers: installing$$missing"; \
		SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
		$$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $$missing; \
	fi
	flock /tmp/t318-build.lock cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_peer_bench
	@# Under the same lock, so that builds sharing the machine do not skew the timings (well under a minute).
	flock /tmp/t318-build.lock $(BUILD_DIR)/bench/peers/t318_peer_bench_artefacts/Release/t318_peer_bench

# Fuzzing in a separate clang build with libFuzzer, AddressSanitizer and UBSan (tests/fuzz/README.md).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300

fuzz: setup
	FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run-fuzzers.sh

# Regenerates the committed seed corpora and dictionaries with the product's own code.
fuzz-seeds: configure
	flock /tmp/t318-build.lock cmake --build $(BUILD_DIR) -j 2 --target t318_fuzz_smoke
	$(BUILD_DIR)/tests/fuzz/t318_fuzz_smoke --write-seeds tests/fuzz/corpus

clean:
	rm -rf $(BUILD_DIR)

# Sanitizer builds of the whole suite, each in its own folder: everything the tests run is built (the
# default target without the benchmarks), so no test meets a tool that is missing.
test-asan: setup
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DT318_SANITIZE=address -DT318_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	@# Undefined behaviour inside JUCE's own code is suppressed by its file, each explained in tests/fuzz/ubsan.supp.
	cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/fuzz/ubsan.supp \
		ctest --output-on-failure -j $(JOBS)

test-tsan: setup
	cmake -S . -B build-tsan $(CMAKE_FLAGS) -DT318_SANITIZE=thread -DT318_BUILD_BENCH=OFF
	cmake --build build-tsan -j $(JOBS)
	@# Every test runs, the hosted plug-ins and the Standalone app among them; the races inside JUCE's own
	@# code (its wrappers', its LV2 hosting's, its JACK device's) are suppressed by name, each explained in
	@# tests/tsan.supp. The longest history keeps both stacks of a report, so that a suppression can name them.
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$(CURDIR)/tests/tsan.supp \
		ctest --output-on-failure -j $(JOBS)

# The host-behaviour and real-time tests through the built VST3 and LV2, twenty times as long as in `make test`.
.PHONY: stress
stress: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_host_tests
	T318_STRESS=1 $(BUILD_DIR)/tests/t318_host_tests_artefacts/Release/t318_host_tests --gtest_filter='HostBehaviour.*:RealtimeSafety.*'

# The engine library and its own tests cross-built for aarch64 Linux and run under qemu-user, with the
# engine's render compared against the x86-64 one (installs the cross compiler and qemu itself).
test-aarch64:
	JOBS=$(JOBS) ./scripts/test-aarch64.sh

# The built LV2 and VST3 in Ardour 7 (headless) and jalv: installs them itself; a few minutes. Not in `make test`.
test-hosts: $(if $(wildcard $(BUILD_DIR)/build.ninja),,configure)
	tests/real-hosts/run.sh $(BUILD_DIR)

# The plug-in's panel in real hosts' windows (jalv.gtk3 on a private Xvfb with openbox and a private JACK
# server) and Ardour 7's sessions in both formats; screenshots in out/daws. Installs the hosts itself. Not in `make test`.
.PHONY: test-daws
test-daws: $(if $(wildcard $(BUILD_DIR)/build.ninja),,configure)
	JOBS=$(JOBS) tests/real-hosts/daws.sh $(BUILD_DIR) out/daws

# What the scripted Standalone runs under Xvfb need (tests/standalone).
STANDALONE_TARGETS := T318_Standalone t318_jack_loop t318_render

# The Standalone app on its own Xvfb and JACK server with music running through it: its editor at 765 x 562,
# 1148 x 843 and 1530 x 1124 on VU and PEAK, help bar, settings menu, about box and browser, and the whole
# window, in out/screenshots/standalone. Then the in-process editor's (mono among them, which the
# Standalone's stereo bus cannot show, and 1530 x 1124 on a screen large enough for it), its stills at rest and
# on a steady tone (the same pixels from run to run) and the browser's panels, in out/screenshots/in-process.
screenshots: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(STANDALONE_TARGETS) t318_editor_tests
	tests/standalone/screenshots.sh $(BUILD_DIR) out/screenshots/standalone
	mkdir -p out/screenshots/in-process
	T318_SCREENSHOT_DIR=$(CURDIR)/out/screenshots/in-process T318_XVFB_SCREEN=1920x1440x24 tests/editor/run-with-xvfb.sh $(BUILD_DIR)/tests/t318_editor_tests --gtest_filter='Screenshots.*'
	@# The preset browser open, with each inline panel and a failure message; the read-outs, text buttons and menu.
	T318_REVIEW_DIR=out/screenshots/in-process tests/editor/run-with-xvfb.sh $(BUILD_DIR)/tests/t318_editor_tests --gtest_filter='PresetBrowser.Screenshots:ReviewImages.*'

# The editor opened and closed 50 times while audio plays: in-process, and through JUCE's VST3 and LV2
# hosting of the built plug-ins (make test runs a few rounds).
EDITOR_ROUNDS ?= 50
editor-rounds: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_editor_tests t318_host_tests
	T318_EDITOR_ROUNDS=$(EDITOR_ROUNDS) tests/editor/run-with-xvfb.sh $(BUILD_DIR)/tests/t318_editor_tests --gtest_filter='EditorLifecycle.*'
	T318_EDITOR_ROUNDS=$(EDITOR_ROUNDS) T318_HOSTED_EDITORS=1 tests/editor/run-with-xvfb.sh \
		$(BUILD_DIR)/tests/t318_host_tests_artefacts/Release/t318_host_tests --gtest_filter='HostedEditor.*'

# The same rounds in the AddressSanitizer build (build-asan, as make test-asan builds it) with LeakSanitizer on.
editor-leaks: setup
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DT318_SANITIZE=address -DT318_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS) --target t318_editor_tests t318_host_tests
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/fuzz/ubsan.supp \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/editor/lsan.supp:print_suppressions=0 $(MAKE) editor-rounds BUILD_DIR=build-asan

# CPU of the open editor over 20 s idle and with music, and the memory it adds (in-process, on its own Xvfb
# server); then the Standalone's CPU by thread, the X server's and its memory, idle and with music.
editor-cost: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_editor_tests $(STANDALONE_TARGETS)
	T318_EDITOR_COST=1 T318_XVFB_SCREEN=1920x1440x24 tests/editor/run-with-xvfb.sh $(BUILD_DIR)/tests/t318_editor_tests --gtest_filter='EditorCost.*'
	tests/standalone/cost.sh $(BUILD_DIR)

# The Standalone started and quit RUNS times with music playing into it (close button and SIGTERM in turn).
RUNS ?= 10
.PHONY: standalone-open-close standalone-session
standalone-open-close: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(STANDALONE_TARGETS)
	tests/standalone/open-close.sh $(BUILD_DIR) $(RUNS)

# The user session with the preset browser that `make test` runs, keeping a PNG of every step in out/session.
standalone-session: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(STANDALONE_TARGETS)
	rm -rf out/session
	SESSION_SHOTS=$(CURDIR)/out/session tests/standalone/session.sh $(BUILD_DIR)

# The Debian package out/deb/t318-sable-arc_VERSION_ARCH.deb: dpkg-deb from a staged /usr tree, built in
# build-deb with Debian's hardening flags, then lintian, which must report no error and no warning.
# Installs the packaging tools first (scripts/setup.sh deb); not needed by `make test`.
DEB_BUILD_DIR ?= build-deb
DEB_VERSION := $(shell sed -n 's/^project .T318 VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
DEB_FILE = out/deb/t318-sable-arc_$(DEB_VERSION)_$(shell dpkg --print-architecture).deb
.PHONY: deb deb-check
deb:
	./scripts/setup.sh deb
	JOBS=$(JOBS) ./scripts/make-deb.sh $(DEB_BUILD_DIR) out/deb

# The package installed (dpkg -i, as root), its plug-ins found by lv2ls and by JUCE's VST3 scan of
# /usr/lib/vst3, its programs run, then removed and purged with nothing left behind.
deb-check: deb configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target t318_host_tests
	./scripts/deb-check.sh $(DEB_FILE) $(BUILD_DIR)

# Formats every tracked C++ source with the repository's .clang-format (clang-format 14, as Debian 12 ships it).
.PHONY: format
format:
	@command -v clang-format-14 > /dev/null || { echo "format: needs clang-format-14 (make setup installs it)"; exit 2; }
	git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format-14 -i --style=file
