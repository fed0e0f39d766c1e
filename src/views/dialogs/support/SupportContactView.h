#pragma once
#include "views/dialogs/support/SupportContactModel.h"

#include <QDialog>

class QBPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// "Contact Support": a topic, subject, message, reply address, optional
// attachments and the technical details, sent as a mail draft. A failure
// keeps everything entered and shows the error in red.
class SupportContactView : public QDialog {
    Q_OBJECT
public:
    explicit SupportContactView(QWidget *parent = nullptr);

    const SupportContactModel &model() const { return m_model; }
    void addAttachments();
    void removeAttachment(int position);
    void send();

    QPushButton *sendButton() const { return m_send; }

private:
    void render();
    void renderAttachments();
    SupportContactModel m_model;
    QComboBox *m_category;
    QLineEdit *m_subject;
    QLineEdit *m_replyEmail;
    QPlainTextEdit *m_message;
    QVBoxLayout *m_attachmentRows;
    QBPanel *m_attachments;
    QBPanel *m_errorSection;
    QLabel *m_error;
    QPushButton *m_send;
};
