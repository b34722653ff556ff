#pragma once
// The settings batch of a window: its marked controls (dynamic property "tag"), in the
// order they were created.
#include "modTQOnline.h"

class QAbstractButton;
class QWidget;

// The marked controls of the window, depth first in creation order. An option button's
// value is "True" when its checked state equals the reference button's.
QList<OnlineSetting> CollectOnlineSettings(QWidget* window, const QAbstractButton* reference);
