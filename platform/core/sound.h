#pragma once
// Plays a sound file once, without waiting: through aplay (alsa-utils), started by the
// launcher. Silent when the file, the player or a sound device is missing.
#include <QString>

// False when nothing was started (no file, no player).
bool PlaySoundFile(const QString& path);
