#pragma once
// Lets the user choose the language of the user interface; the choice is the company
// setting Language and takes effect at the next start.
#include "unitwords.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class frmLanguageSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmLanguageSelection(QWidget* parent = nullptr);

    QComboBox* cboLanguage;
    QLabel* Label1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Where the window's notices go (text, title); a message box unless a test sets it.
    using Notice = std::function<void(const QString& text, const QString& title)>;
    static void setNotice(Notice notice);

private:
    void Form_Load();
    void LoadLanguages();
    void OKButton_Click();
};

// Stores the Language setting of the company ('RG' row), both statements in one unit.
WriteTold SaveLanguageSetting(const QString& language);
