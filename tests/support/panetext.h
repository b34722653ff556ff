#pragma once
// The text of the page a browser pane shows, for the tests that start the browser engine.
#include "browserpane.h"

#include <QTest>

// "" when the page does not hand its text over within 30 s.
inline QString PaneText(BrowserPane* pane)
{
    QString text;
    bool done = false;
    pane->readText([&](const QString& t) {
        text = t;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return {};
    return text;
}
