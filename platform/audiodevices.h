#pragma once

#include <QAudio>
#include <QStringList>

// Device names for the given mode in device order, without null devices, names that
// start with U+FFFD (undecodable) and duplicates.
QStringList audioInputDeviceNames(QAudio::Mode mode);

// The dubbing needs somewhere to play: a default audio output device.
bool hasDefaultAudioOutput();
