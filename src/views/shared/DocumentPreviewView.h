#pragma once
#include <QString>
#include <QWidget>

class QStackedLayout;

// The preview of a document: PDFs in a PDF view where the build has one,
// plain text read-only, anything else as the file's icon. Setting the same
// path again leaves the preview alone.
class DocumentPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPreviewView(const QString &path, QWidget *parent = nullptr);
    ~DocumentPreviewView() override;

    QString path() const { return m_path; }
    void setPath(const QString &path);
    // How many times a file was loaded (a repeated path loads nothing).
    int loads() const { return m_loads; }

    enum class Shown { pdf, text, icon };
    // What a path shows: by its name and, for text, by its first bytes.
    static Shown shownFor(const QString &path, const QByteArray &head);

private:
    void load();
    void showWidget(QWidget *widget);
    void releaseDocument();

    QString m_path;
    int m_loads = 0;
    QStackedLayout *m_stack;
    QWidget *m_current = nullptr;
};
