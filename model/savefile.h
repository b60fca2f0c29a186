#pragma once

class QSaveFile;

// Puts what was written to file in place of the file it replaces, or
// leaves that file as it was and returns false. QSaveFile::commit() alone
// counts the bytes still in its buffer (the whole of a write under 16 KB)
// as written even when the disk refuses them: they are flushed first.
bool commitSaveFile(QSaveFile *file);
