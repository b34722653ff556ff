#pragma once
// Window tests that open a real modal dialog drive it from outside its loop.
#include <functional>
#include <source_location>

class QDialog;

// Runs the action on the dialog of the next modal loop (never while a request of the data
// service client is waiting for its reply), then closes the dialog when the action left it
// open, so that no test waits in the loop. It waits up to 30 s, within the test function
// (and data row) that armed it; past that the test fails at the caller's line with what it
// waited for, and a modal window that comes later in that test is closed unseen.
void OnNextModal(std::function<void(QDialog*)> action,
    std::source_location where = std::source_location::current());

// Accepts the modal dialog of that object name as soon as it shows (the splash of a start),
// with the same deadline.
void AcceptModalNamed(
    const char* objectName, std::source_location where = std::source_location::current());
