#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Asks the user where to save a file, without blocking the GUI thread.
// Replaced in tests by a provider that answers as the test says.
class SaveLocationProvider {
public:
    struct Request {
        QString title;
        QString suggestedName; // "report.json"
        QString nameFilter;    // "JSON (*.json)"
        QString defaultSuffix; // added to a name typed without one
    };
    // The chosen path, or none when the user cancelled.
    using Completion = std::function<void(const std::optional<QString> &path)>;

    virtual ~SaveLocationProvider() = default;
    // Returns at once; `done` runs later on the GUI thread, exactly once.
    virtual void chooseSaveLocation(QWidget *parent, const Request &request, Completion done) = 0;
};

// A save dialog of Qt's own (not the desktop's, so it behaves the same
// everywhere and in tests), opened window-modal with `open()`, starting in
// the home folder and asking before it replaces a file.
class DialogSaveLocationProvider : public SaveLocationProvider {
public:
    static constexpr const char *dialogObjectName = "saveLocationDialog";
    void chooseSaveLocation(QWidget *parent, const Request &request, Completion done) override;
};
