#pragma once
// Window tests that open a real modal dialog drive it from outside its loop.
#include <functional>

class QDialog;

// Runs the action on the dialog of the next modal loop (waiting up to 3 s for it, and never
// while a request of the data service client is waiting for its reply), then
// closes the dialog when the action left it open, so that no test waits in the loop.
void OnNextModal(std::function<void(QDialog*)> action);

// Accepts the modal dialog of that object name as soon as it shows (the splash of a start).
void AcceptModalNamed(const char* objectName);
