#pragma once
#include <QString>
#include <QStringList>

// The one table of absolute system locations and outside tools. Nothing else
// in the application spells an absolute system path: tests re-root the
// locations into a fixture tree and point the tools at fake executables.
class SystemPaths {
public:
    enum Location {
        VolumeRoot,          // "/": the root the volume map walks
        Applications,        // "/Applications"
        SystemApplications,  // "/System/Applications"
        Library,             // "/Library"
        SystemLibrary,       // "/System/Library"
        SystemVolumes,       // "/System/Volumes"
        HomebrewArm,         // "/opt/homebrew"
        UsrLocal,            // "/usr/local"
        Opt,                 // "/opt"
        Usr,                 // "/usr"
        Etc,                 // "/etc"
        Private,             // "/private"
        MachineIdFile,       // "/etc/machine-id"
        ProductNameFile,     // "/sys/devices/virtual/dmi/id/product_name"
        MountInfoFile,       // "/proc/self/mountinfo"
        ProcFolder,          // "/proc"
        System,              // "/System"
        Var,                 // "/var"
        Media,               // "/media": removable media
        Mnt,                 // "/mnt": removable media
        RunMedia,            // "/run/media": removable media
        Linuxbrew,           // "/home/linuxbrew/.linuxbrew": the shared Homebrew prefix on Linux
        DpkgInfo,            // "/var/lib/dpkg/info": dpkg's file lists ("<package>.list")
        FlatpakSystem,       // "/var/lib/flatpak": the system-wide Flatpak installation
        LocationCount
    };
    enum Tool {
        Xcrun,      // "/usr/bin/xcrun"
        Osascript,  // "/usr/bin/osascript"
        Launchctl,  // "/bin/launchctl"
        Lsof,       // "/usr/bin/lsof", else "/usr/sbin/lsof"
        Ps,         // "/bin/ps"
        Which,      // "/usr/bin/which"
        Env,        // "/usr/bin/env"
        Bash,       // "/bin/bash"
        Systemctl,  // "/usr/bin/systemctl"
        XdgEmail,   // "/usr/bin/xdg-email" (xdg-utils): a mail draft with attachments
        XdgOpen,    // "/usr/bin/xdg-open" (xdg-utils): a file, folder or link with its default application
        Rpm,        // "/usr/bin/rpm": package ownership where there is no dpkg database
        MediaFrame, // "sweepstead-media-frame" beside the application's binary: a video's first frame
        Flatpak,    // "/usr/bin/flatpak": only ever run as a remover, in the terminal
        ToolCount
    };

    static QString location(Location which);
    static QString tool(Tool which);

    // Test seams. `setRoot` prefixes every location (not the tools) with a
    // fixture folder; overrides win over the root.
    static void setRoot(const QString &prefix);
    static void setLocation(Location which, const QString &path);
    static void setTool(Tool which, const QString &path);
    static void reset();
};
