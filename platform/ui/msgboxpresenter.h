#pragma once
// The windowed programs show message boxes, input boxes and the hourglass with Qt's
// widgets, and open documents through the desktop services.
#include "msgbox.h"

class WidgetPresenter : public msgbox::Presenter {
public:
    VbMsgBoxResult showMessage(const msgbox::Box& box) override;
    bool showInput(const msgbox::Box& box, QString& text) override;
    void setBusy(bool busy) override;
};

// Installs the presenter and the document opener for the rest of the run.
void InstallWidgetPresenter();
