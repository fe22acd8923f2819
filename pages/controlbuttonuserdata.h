#pragma once

#include <QObject>
#include <QString>

// The page a control button leads to: its index and, to catch a stale index, its id.
// A child object of the button, so it goes with it.
class ControlButtonUserData : public QObject
{
    Q_OBJECT
public:
    ControlButtonUserData(QObject *button, int index, const QString &id)
        : QObject(button), pageIndex(index), pageId(id)
    {
    }
    int pageIndex;
    QString pageId;

    static ControlButtonUserData *of(const QObject *button);
};
