#pragma once
// A stand-in of the options window for window tests: the boxes (with their texts) and the
// ticked check boxes that the windows under test read by control name.
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <initializer_list>
#include <utility>

inline QWidget* NewOptionsStub(std::initializer_list<std::pair<const char*, QString>> boxes,
    std::initializer_list<const char*> ticked)
{
    auto* options = new QWidget;
    options->setObjectName("frmOptions");
    for (const auto& [name, text] : boxes)
        (new QLineEdit(text, options))->setObjectName(name);
    for (const char* name : ticked) {
        auto* check = new QCheckBox(options);
        check->setObjectName(name);
        check->setChecked(true);
    }
    return options;
}
