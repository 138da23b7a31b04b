#pragma once

// The format list's entries for MP3 and WAV as the tool windows show them.

#include <QString>

inline const QString kMp3 = QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)");
inline const QString kWav = QStringLiteral("WAV - Waveform Audio Format (*.wav)");
