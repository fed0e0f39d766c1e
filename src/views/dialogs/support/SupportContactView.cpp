/*
 * Builds the support dialog and keeps it in step with a SupportContactModel. Edits flow from the
 * widgets into the model, and render() then carries the send button's state and the error back
 * out; the text fields are not written back, so typing is undisturbed. Attachments take a separate
 * path: the model's list changes, then its rows are rebuilt. Sending marks the model busy, submits
 * a request made from it, and either accepts the dialog or shows the error with the form still
 * filled in.
 */
#include "views/dialogs/support/SupportContactView.h"

#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBPanel.h"
#include "platform/FutureThen.h"
#include "views/dialogs/support/MailtoSupportRepository.h"
#include "views/settings/SettingsForm.h"
#include "views/shared/PathChooser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Stacks a small caption above the field. The fields passed in are created without a parent, so
// the new box becomes their owner.
QWidget *captioned(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(SettingsForm::caption(caption, box));
    field->setParent(box);
    column->addWidget(field);
    return box;
}
} // namespace

// Builds all the widgets before connecting the edit signals, because render() writes to the send
// button and the error panel, which must exist by then. The technical details must be filled
// before their rows are made, since the rows are built once from the map.
SupportContactView::SupportContactView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("supportContactView"));
    // Enter on a focused Cancel cancels; from a field it sends.
    QBDialogKeys::enterFollowsFocus(this);
    setWindowTitle(QStringLiteral("Contact Support"));
    setMinimumSize(480, 520);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *formArea = new QWidget(this);
    QVBoxLayout *column = SettingsForm::makeScrollingColumn(formArea);
    outer->addWidget(formArea, 1);

    auto *first = SettingsForm::section(QString(), this);
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("supportCategory"));
    for (SupportCategory category : SupportCategories::all())
        m_category->addItem(SupportCategories::title(category), SupportCategories::rawValue(category));
    auto *categoryRow = new QFormLayout;
    categoryRow->addRow(QStringLiteral("Category"), m_category);
    first->contentLayout()->addLayout(categoryRow);
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("supportSubject"));
    m_subject->setPlaceholderText(QStringLiteral("Brief summary"));
    first->addContent(captioned(QStringLiteral("Subject"), m_subject, first));
    m_replyEmail = new QLineEdit;
    m_replyEmail->setObjectName(QStringLiteral("supportReplyEmail"));
    m_replyEmail->setPlaceholderText(QStringLiteral("for replies"));
    m_replyEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    first->addContent(captioned(QStringLiteral("Your email"), m_replyEmail, first));
    column->addWidget(first);

    auto *messageSection = SettingsForm::section(QStringLiteral("Message"), this);
    m_message = new QPlainTextEdit(messageSection);
    m_message->setObjectName(QStringLiteral("supportMessage"));
    m_message->setMinimumHeight(120);
    messageSection->addContent(m_message);
    messageSection->addContent(SettingsForm::caption(
        QStringLiteral("Describe what you need help with. Include steps if something went wrong."), messageSection));
    column->addWidget(messageSection);

    m_attachments = SettingsForm::section(QStringLiteral("Attachments"), this);
    m_attachmentRows = new QVBoxLayout;
    m_attachmentRows->setSpacing(4);
    m_attachments->contentLayout()->addLayout(m_attachmentRows);
    auto *addFiles = new QPushButton(QStringLiteral("Add files…"), m_attachments);
    addFiles->setObjectName(QStringLiteral("addAttachments"));
    m_attachments->contentLayout()->addWidget(addFiles, 0, Qt::AlignLeft);
    connect(addFiles, &QPushButton::clicked, this, &SupportContactView::addAttachments);
    column->addWidget(m_attachments);

    // The details are filled in when the form is shown, that is now.
    m_model.fillTechnicalDetails();
    auto *details = SettingsForm::section(QStringLiteral("Included automatically"), this);
    auto *detailRows = new QFormLayout;
    for (auto it = m_model.technicalDetails.cbegin(); it != m_model.technicalDetails.cend(); ++it) {
        QLabel *value = SettingsForm::secondary(it.value(), details);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detailRows->addRow(it.key(), value);
    }
    details->contentLayout()->addLayout(detailRows);
    // Checked once, while the dialog is built; a later change of the preference does not add or
    // remove the note in an open dialog.
    if (!SupportContactModel::supportAPIConfigured()) {
        QLabel *note = SettingsForm::caption(
            QStringLiteral("Opens Mail with a draft. Attachments are included when Mail supports them."), details);
        note->setObjectName(QStringLiteral("mailNote"));
        details->addContent(note);
    }
    column->addWidget(details);

    m_errorSection = SettingsForm::section(QString(), this);
    m_error = SettingsForm::caption(QString(), m_errorSection);
    m_error->setObjectName(QStringLiteral("supportError"));
    // The error comes from the submit call, so it is shown literally; angle brackets in it are not
    // taken as markup.
    m_error->setTextFormat(Qt::PlainText);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QBColor::danger());
    m_error->setPalette(red);
    m_errorSection->addContent(m_error);
    column->addWidget(m_errorSection);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 10, 16, 14);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("supportCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise. With it off, focusing
    // Cancel does not take the default role from the send button.
    cancel->setAutoDefault(false);
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("supportSend"));
    m_send->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_send);
    outer->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &SupportContactView::send);
    renderAttachments();

    // Connected after the items were added, so the combo box's first move to index 0 is not seen
    // here. The model still agrees, because its initial category, question, is also the first
    // entry of all(). An index of -1 falls back to question as well. No render() is needed, as the
    // category does not affect whether the form can be sent.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.category = SupportCategories::all().value(index, SupportCategory::question);
    });
    connect(m_subject, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.subject = text;
        render();
    });
    connect(m_replyEmail, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.replyEmail = text;
        render();
    });
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        m_model.message = m_message->toPlainText();
        render();
    });
    render();
}

void SupportContactView::addAttachments()
{
    const auto chosen = PathChooser::shared().choose(
        this, {.files = true,
               .folders = false,
               .prompt = QStringLiteral("Add"),
               .message = QStringLiteral("Choose screenshots or log files to include"),
               .nameFilters = {QStringLiteral("Screenshots and logs (*.png *.jpg *.jpeg *.pdf *.txt *.log)"),
                               QStringLiteral("All files (*)")}});
    // No value means nothing was chosen, so the list and its rows stay as they are.
    if (!chosen)
        return;
    QList<QUrl> urls;
    for (const QString &path : *chosen)
        urls << QUrl::fromLocalFile(path);
    m_model.addAttachments(urls);
    renderAttachments();
}

void SupportContactView::removeAttachment(int position)
{
    m_model.removeAttachment(position);
    renderAttachments();
}

// Starts one submission and returns; the outcome arrives later in the callback. While busy is set,
// sendEnabled() is false, so a further call returns at once and cannot submit a second time.
void SupportContactView::send()
{
    // Repeats the button's own condition because this method is public and can be called without
    // going through the button.
    if (!m_model.sendEnabled())
        return;
    // The old error goes and busy is set before render(), so the button is disabled and retitled
    // before submission starts.
    m_model.errorText.reset();
    m_model.busy = true;
    render();
    // The request is built now, so edits made while waiting are not part of it. An empty optional
    // in the callback means success; a value is the text to show.
    thenOn(MailtoSupportRepository::submit(m_model.request(), this), this, [this](const std::optional<QString> &error) {
        if (!error) {
            m_model.busy = false;
            accept();
            return;
        }
        // Both fields change before render(), so one pass shows the error and enables the button
        // again for another try.
        m_model.errorText = *error;
        m_model.busy = false;
        render();
    });
}

// Derives the button and error panel from the model. Editing a field does not clear an error: it
// stays until the next send() resets it.
void SupportContactView::render()
{
    m_send->setText(m_model.sendTitle());
    m_send->setEnabled(m_model.sendEnabled());
    m_errorSection->setVisible(m_model.errorText.has_value());
    m_error->setText(m_model.errorText.value_or(QString()));
}

// Rebuilds the rows from the model's list. It must run after each change to that list, because the
// Remove buttons hold positions: when the first of three files goes, the file at 1 moves to 0, and
// an old button would then remove the wrong one.
void SupportContactView::renderAttachments()
{
    SettingsForm::clearRows(m_attachmentRows);
    for (int i = 0; i < m_model.attachmentURLs.size(); ++i) {
        auto *remove = new QPushButton(QStringLiteral("Remove"));
        remove->setObjectName(QStringLiteral("removeAttachment"));
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, this, [this, i] { removeAttachment(i); });
        QWidget *row = SettingsForm::pathRow(m_model.attachmentURLs.at(i).fileName(), remove, m_attachments);
        row->setObjectName(QStringLiteral("attachmentRow"));
        m_attachmentRows->addWidget(row);
    }
    // Without attachments a hint takes the place of the rows; the next rebuild clears it like a
    // row.
    if (m_model.attachmentURLs.isEmpty()) {
        auto *none = SettingsForm::secondary(QStringLiteral("Optional screenshots or logs"), m_attachments);
        none->setObjectName(QStringLiteral("noAttachments"));
        m_attachmentRows->addWidget(none);
    }
}
