/*
 * Runs programs with their output shown in a panel, emulates numeric window handles over Qt
 * widgets, and opens or prints files. Window translates between handles and widgets through one
 * process-wide table, and its parent, child and sibling calls work on the widget tree.
 * ShellIntoForm keeps its panels in a second table keyed by title and moves them into the target
 * window through Window::SetWindowParent. Both tables hold guarded pointers, so a destroyed widget
 * reads as null instead of dangling.
 */
#include "modPrograms.h"

#include "launcher.h"
#include "modRegistry.h"
#include "msgbox.h"
#include "printchoice.h"
#include "sysinfo.h"
#include "vberror.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

// Handle 1 stands for the desktop and has no widget, so WidgetOf gives null for it and callers
// test for it separately. 0 means no window, and the first widget gets 2.
constexpr quintptr kDesktop = 1;

struct Handles {
    QHash<quintptr, QPointer<QWidget>> widgets;
    quintptr next = kDesktop + 1;
};

Handles& HandleTable()
{
    static Handles handles;
    return handles;
}

// Top-level windows in creation order, the order the desktop walk follows.
QList<QWidget*> TopLevels()
{
    return QApplication::topLevelWidgets();
}

// A null parent means the desktop here, so callers must rule out a dead handle before passing its
// widget.
QList<QWidget*> ChildWidgets(QWidget* parent)
{
    if (!parent)
        return TopLevels();
    return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

QString Cut255(const QString& text)
{
    return text.left(255);
}

QHash<QString, QPointer<QGroupBox>>& Panels()
{
    static QHash<QString, QPointer<QGroupBox>> panels;
    return panels;
}

// Only a box layout takes the panel in; under any other layout, or none, it becomes a plain child
// that nothing positions.
void PutInto(QWidget* panel, QWidget* parent)
{
    if (!parent)
        return;
    panel->setParent(parent);
    if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout()))
        layout->addWidget(panel);
    panel->show();
}

QGroupBox* NewPanel(const QString& title, QWidget* parent)
{
    auto* panel = new QGroupBox(title, parent);
    panel->setObjectName(QStringLiteral("ShellIntoForm"));
    auto* text = new QPlainTextEdit(panel);
    text->setObjectName(QStringLiteral("txtOutput"));
    text->setReadOnly(true);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(text);
    return panel;
}

} // namespace

// The number is stored on the widget as a property, so asking again returns the same handle. The
// counter only goes up, so the handle of a destroyed widget is not given to a later one.
quintptr Window::HandleOf(QWidget* widget)
{
    if (!widget)
        return 0;
    const QVariant known = widget->property("tavelleHandle");
    if (known.isValid())
        return known.value<quintptr>();
    const quintptr handle = HandleTable().next++;
    HandleTable().widgets.insert(handle, widget);
    widget->setProperty("tavelleHandle", QVariant::fromValue(handle));
    return handle;
}

QWidget* Window::WidgetOf(quintptr handle)
{
    return HandleTable().widgets.value(handle).data();
}

QString Window::GetText() const
{
    QWidget* w = WidgetOf(hwnd);
    return w ? Cut255(w->windowTitle()) : QString();
}

QString Window::GetWindowClassName() const
{
    QWidget* w = WidgetOf(hwnd);
    return w ? Cut255(QString::fromLatin1(w->metaObject()->className())) : QString();
}

quintptr Window::SetWindowParent(quintptr newParent)
{
    QWidget* w = WidgetOf(hwnd);
    QWidget* parent = newParent == kDesktop ? nullptr : WidgetOf(newParent);
    // Refuses a dead window, a dead new parent and a window made its own parent. The desktop
    // passes although its widget is null.
    if (!w || (!parent && newParent != kDesktop) || parent == w)
        return 0;
    QWidget* previous = w->parentWidget();
    // Taken before the move, since parentWidget() changes with it.
    const quintptr previousHandle = previous ? HandleOf(previous) : kDesktop;
    const bool visible = w->isVisible();
    if (parent)
        PutInto(w, parent);
    else
        w->setParent(nullptr, Qt::Window);
    // Qt hides a widget when its parent changes. One sent to the desktop gets its earlier
    // visibility back; one put under a parent is shown in any case.
    w->setVisible(visible || parent);
    return previousHandle;
}

quintptr Window::GetChildWindow(quintptr handle) const
{
    QWidget* parent = handle == kDesktop ? nullptr : WidgetOf(handle);
    if (!parent && handle != kDesktop)
        return 0;
    const auto children = ChildWidgets(parent);
    return children.isEmpty() ? 0 : HandleOf(children.first());
}

// Calling GetChildWindow and then this until it returns 0 walks one level. With three siblings the
// one at index 2 has no successor, since 2 + 1 reaches the size.
quintptr Window::NextWindow(quintptr handle) const
{
    QWidget* w = WidgetOf(handle);
    if (!w)
        return 0;
    const auto siblings = ChildWidgets(w->isWindow() ? nullptr : w->parentWidget());
    const qsizetype at = siblings.indexOf(w);
    return at < 0 || at + 1 >= siblings.size() ? 0 : HandleOf(siblings.at(at + 1));
}

quintptr Window::DesktopWindow() const
{
    return kDesktop;
}

QWidget* ShellPanel(const QString& title)
{
    return Panels().value(title).data();
}

void ShellIntoForm(QWidget* parent, const QString& program, const QStringList& arguments,
    const QString& title, int style)
{
    if (style >= 0 && style <= 5) {
        auto* panel = NewPanel(title, nullptr);
        auto* output = panel->findChild<QPlainTextEdit*>(QStringLiteral("txtOutput"));
        // The process is a child of the panel, so deleting the panel also ends a program that is
        // still running.
        auto* process = new QProcess(panel);
        // Standard error stays out of the panel, as only standard output is read.
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::readyReadStandardOutput, output, [process, output] {
            // Reads complete lines only; a partial line stays buffered until its newline arrives
            // or the program ends.
            while (process->canReadLine())
                output->appendPlainText(QString::fromLocal8Bit(process->readLine()).trimmed());
        });
        // Picks up a last line without a newline, such as a closing "done", which canReadLine
        // would never report.
        QObject::connect(process, &QProcess::finished, output, [process, output] {
            const QByteArray rest = process->readAllStandardOutput();
            for (const QByteArray& line : rest.split('\n'))
                if (!line.trimmed().isEmpty())
                    output->appendPlainText(QString::fromLocal8Bit(line).trimmed());
        });
        process->start(program, arguments);
        if (!process->waitForStarted()) {
            // Copied before the panel is deleted, because the process that owns the error goes
            // with it. The old panel of this title has not been touched yet, so a failed start
            // leaves it in place.
            const QString why = process->errorString();
            delete panel;
            throw VbError(53,
                QStringLiteral("File not found: ") + program + QStringLiteral(" (") + why
                    + QLatin1Char(')'));
        }
        // A program started again under the same title takes the panel's place.
        if (QGroupBox* old = Panels().value(title))
            old->deleteLater();
        Panels().insert(title, panel);
        // Hidden and minimised programs work without their output in view.
        panel->setVisible(style != 0 && style != 2 && style != 3);
    }
    // Runs for every style, so an existing panel can be moved to another parent without starting
    // anything. A null parent has handle 0, which SetWindowParent refuses.
    if (QGroupBox* found = Panels().value(title)) {
        Window window;
        window.hwnd = Window::HandleOf(found);
        window.SetWindowParent(Window::HandleOf(parent));
    }
}

// The verb matters only as "print", in any letter case. A print that reports a reason shows it in
// a message box.
void OpenDocument(const QString& file, QWidget* caller, const QString& verb)
{
    if (verb.compare(u"print", Qt::CaseInsensitive) == 0) {
        if (const PdfPrint print = PrintPdfFile(file, 1, caller); !print.why.isEmpty())
            MsgBox(print.why, vbOKOnly | vbExclamation);
        return;
    }
    launcher::OpenDocument(file);
}

QString GetPdfReaderPath()
{
    const QString answer = GetRegistryValue(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
                       "Paths\\AcroRd32.exe"),
        QStringLiteral("Path"));
    if (answer == u"Error" || answer.trimmed().isEmpty())
        return answer;
    // The registry answers the reader's folder; the reader's name is the desktop's.
    const QString program = sysinfo::PdfReaderProgram();
    // The desktop's reader is used only when it lies in the folder the registry named.
    if (!program.isEmpty() && QFileInfo(program).absolutePath() == QDir(answer).absolutePath())
        return program;
    return QDir(answer).filePath(QStringLiteral("xdg-open"));
}

QString GetFolderOfPath(const QString& path)
{
    QString unified = path;
    unified.replace(u'/', u'\\');
    const qsizetype last = unified.lastIndexOf(u'\\');
    // A separator at index 0 counts as no folder: "/a.pdf" gives an empty result, while
    // "/docs/a.pdf" has its last separator at 5 and gives "/docs". The cut is made in path itself,
    // so its own separators are kept.
    if (last < 1)
        return {};
    return path.left(last);
}
