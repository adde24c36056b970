#include "editor/DesktopOpener.h"

#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace t318::desktop
{
juce::String findOpener()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");
    for (const auto& folder : juce::StringArray::fromTokens (path, ":", ""))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile ("xdg-open");
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }
    return {};
}

bool openWithDefaultApplication (const juce::String& fileOrUrl)
{
    // An absolute path or an address: nothing the opener could take for one of its options.
    if (fileOrUrl.isEmpty() || fileOrUrl.startsWithChar ('-'))
        return false;
    const auto opener = findOpener();
    if (opener.isEmpty())
        return false;

    // Everything the children use is made before fork: after it they call only what is safe there.
    const std::string program = opener.toStdString(), target = fileOrUrl.toStdString();
    char name[] = "xdg-open";
    char* const argv[] { name, const_cast<char*> (target.c_str()), nullptr };

    const auto child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // The opener runs in a grandchild of its own session; its parent leaves at once, so init adopts
        // it and this process reaps the parent here: nothing stays behind as a defunct child.
        if (::fork() == 0)
        {
            ::setsid();
            ::execve (program.c_str(), argv, environ);
            ::_exit (127);
        }
        ::_exit (0);
    }

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace t318::desktop
