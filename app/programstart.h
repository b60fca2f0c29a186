#pragma once

// What the program sets up before its first window: main calls it once,
// and so do tests that start as the program does.

class QApplication;

// A write past the process's limit of a file's size, or into a pipe that
// no one reads, fails with its reason (EFBIG, EPIPE), which every writer
// reports, instead of raising a signal that ends the program. main calls
// it first, before Qt writes a word (a warning while the application is
// made).
void ignoreWriteSignals();

// ignoreWriteSignals; Qt's texts and formats are Russian; nodes clone and
// load themselves through the factory and the message reader.
void startProgram(QApplication *app);
