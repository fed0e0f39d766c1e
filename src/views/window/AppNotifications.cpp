/*
 * Creates the shared object on first use and relays posted names.
 */
#include "views/window/AppNotifications.h"

AppNotifications &AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

void AppNotifications::post(const QString &name) { emit posted(name); }
