#pragma once
#include <QString>
#include <QStringList>

// The user's login items and background agents, as the platform keeps them.
// On Linux a login item is an XDG autostart entry ($XDG_CONFIG_HOME/autostart/
// <name>.desktop) and an agent a systemd user unit ($XDG_CONFIG_HOME/systemd/
// user/<unit>); the system's entries are never touched. Calls run tools and
// move files: call them off the GUI thread (except openLoginItemsSettings).
class BackgroundItems {
public:
    virtual ~BackgroundItems() = default;

    // Removes the login item `name` (Linux: moves the autostart entry of that
    // file name to the Trash, with a journal entry). True when it is gone.
    virtual bool removeLoginItem(const QString &name) = 0;
    // Removes the login items that start the helper at `helperPath`; the
    // outcome is not reported.
    virtual void removeLoginItemsOf(const QString &helperPath) = 0;
    // Whether `path` is the definition of one of the user's own agents, the
    // only kind that may be stopped and moved to the Trash.
    virtual bool isUserAgent(const QString &path) const = 0;
    // Stops and unloads the agent defined at `path`; failures are not reported
    // (an agent that was not loaded is simply removed afterwards).
    virtual void stopAgent(const QString &path) = 0;
    // The same for a job known by its label.
    virtual void stopLabel(const QString &label) = 0;
    // The user's agent definitions whose file name, in lower case, contains
    // `fragment`, in listing order.
    virtual QStringList userAgentsNamed(const QString &fragment) const = 0;
    // Opens the system's login items settings; false when there is none.
    virtual bool openLoginItemsSettings() = 0;

    // The platform's provider (the XDG one here).
    static BackgroundItems &shared();
    static void setSharedForTesting(BackgroundItems *items); // nullptr restores the platform's
};

// Autostart entries and systemd user units.
class XdgBackgroundItems : public BackgroundItems {
public:
    static QString autostartFolder();
    static QString userUnitFolder();

    bool removeLoginItem(const QString &name) override;
    void removeLoginItemsOf(const QString &helperPath) override;
    bool isUserAgent(const QString &path) const override;
    void stopAgent(const QString &path) override;
    void stopLabel(const QString &label) override;
    QStringList userAgentsNamed(const QString &fragment) const override;
    bool openLoginItemsSettings() override { return false; }
};

// System Events login items and launchd agents through osascript and
// launchctl (from SystemPaths). Where those tools are missing it removes
// nothing.
class LaunchdBackgroundItems : public BackgroundItems {
public:
    // The script that deletes the login item `name`, quoted for AppleScript.
    static QString deleteLoginItemScript(const QString &name);
    // The agent's "Label", else its file name without the extension.
    static QString launchAgentLabel(const QString &path);

    bool removeLoginItem(const QString &name) override;
    void removeLoginItemsOf(const QString &helperPath) override;
    bool isUserAgent(const QString &) const override { return true; }
    void stopAgent(const QString &path) override;
    void stopLabel(const QString &label) override;
    QStringList userAgentsNamed(const QString &fragment) const override;
    bool openLoginItemsSettings() override;
};
