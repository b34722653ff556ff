#pragma once
// The office's plain-text editor as the program starts it to show a log: a read-only
// window of its own that shows the file as it stood when opened, maximised with the
// focus. Each line UTF-8, or Windows-1252 where an older version wrote it (textfile.h).
#include <QWidget>

class QPlainTextEdit;

class TextFileViewer : public QWidget {
    Q_OBJECT
public:
    explicit TextFileViewer(const QString& path, QWidget* owner = nullptr);

    QString path() const { return m_path; }
    QString text() const;

    // Opens a viewer on the file (deleted on close) and gives it the focus. With an owner
    // the viewer is a window of it, usable while the owner is modal, and closes with it.
    static TextFileViewer* Open(const QString& path, QWidget* owner = nullptr);

private:
    QString m_path;
    QPlainTextEdit* txtText = nullptr;
};
