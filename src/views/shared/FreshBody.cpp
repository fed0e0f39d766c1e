/*
 * Swaps a view's body widget for an empty one and returns the layout to fill.
 */
#include "views/shared/FreshBody.h"

#include <QVBoxLayout>
#include <QWidget>

namespace FreshBody {

QVBoxLayout *replace(QVBoxLayout *layout, QWidget *&body, QWidget *owner, const QString &objectName)
{
    if (body) {
        layout->removeWidget(body);
        body->hide();
        // The old body lives on until the event loop deletes it; without its name, a lookup by
        // objectName finds only the new one.
        body->setObjectName(QString());
        body->deleteLater();
    }
    body = new QWidget(owner);
    body->setObjectName(objectName);
    layout->addWidget(body);
    return new QVBoxLayout(body);
}

} // namespace FreshBody
