/*
 * Lists usable audio device names for a mode and checks for a default output, both through
 * QAudioDeviceInfo.
 */
#include "platform/audiodevices.h"

#include <QAudioDeviceInfo>

QStringList audioInputDeviceNames(QAudio::Mode mode)
{
    QStringList names;
    const auto devices = QAudioDeviceInfo::availableDevices(mode);
    for (const QAudioDeviceInfo &device : devices) {
        if (device.isNull())
            continue;
        const QString name = device.deviceName();
        // The contains check keeps the first of equal names, so the list follows device order.
        if (name.isEmpty() || name.at(0) == QChar(0xFFFD) || names.contains(name))
            continue;
        names.append(name);
    }
    return names;
}

bool hasDefaultAudioOutput()
{
    return !QAudioDeviceInfo::defaultOutputDevice().isNull();
}
