// The texts a join shows that hold an elapsed or remaining time, as patterns.
// Kept out of the test files: moc reads the quote inside these raw strings as
// the start of a character literal and then finds no test class behind it.
#pragma once

#include <QRegularExpression>

inline const QRegularExpression kFinished(QStringLiteral(R"(^Joining finished \(elapsed time: \d+:\d+'\d\d"\)\.$)"));
inline const QRegularExpression
    kBroken(QStringLiteral(R"(^Joining broken by user \(elapsed time: \d+:\d+'\d\d"\)\.$)"));
inline const QRegularExpression kTimeLeft(QStringLiteral(R"(^\d+:\d+'\d\d" left$)"));
