#include "platform/Presenter.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace platform {
namespace {

QtPresenter& realPresenter()
{
    static QtPresenter real;
    return real;
}

Presenter* g_presenter = nullptr;
QString g_applicationTitle;

QMessageBox::Icon toQtIcon(int icon)
{
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    QMessageBox::StandardButton qt;
    int result;
};

QList<ButtonSpec> buttonsFor(int buttons)
{
    switch (buttons) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

// A box sized to its text alone cuts a longer title on the desktop: the window manager's title
// bar draws the title in a bold font between the window icon and its buttons. The box is made
// wide enough for that.
void fitTitle(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    // The icon and three buttons take about a bar's height each; the ends of the bar one more.
    const int needed = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + 5 * bar;
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Qt's own file dialog opens too narrow for the columns of its detail view, and sizes the size,
// type and date columns for sample texts shorter than what it then lists. Each column grows to
// what the folder shown holds, and the dialog widens until every column fits, within the screen.
class FitsColumns : public QObject {
public:
    explicit FitsColumns(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
        // The view takes the loaded rows only after the model says so, and a folder the user
        // goes to is loaded again: fit once the event loop has passed the rows on.
        const auto fitSoon = [this] { QTimer::singleShot(0, this, [this] { fitColumns(); }); };
        if (auto* model = dialog->findChild<QFileSystemModel*>())
            connect(model, &QFileSystemModel::directoryLoaded, this, fitSoon);
        connect(dialog, &QFileDialog::directoryEntered, this, fitSoon);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show && !event->spontaneous())
            fitDialog();
        return false;
    }

private:
    QTreeView* view() const { return m_dialog->findChild<QTreeView*>(QStringLiteral("treeView")); }

    void fitColumns()
    {
        QTreeView* tree = view();
        if (!tree)
            return;
        QHeaderView* header = tree->header();
        // The name column keeps its room; the others take the width of their longest entry.
        for (int i = 1; i < header->count(); ++i) {
            const int wanted = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(i),
                                        header->sectionSizeHint(i));
            if (wanted > header->sectionSize(i))
                header->resizeSection(i, wanted);
        }
        if (m_dialog->isVisible())
            fitDialog();
    }

    void fitDialog()
    {
        QTreeView* tree = view();
        if (!tree)
            return;
        const int columns = tree->header()->length() +
                            tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) +
                            2 * tree->frameWidth();
        const int missing = columns - tree->width();
        if (missing <= 0)
            return;
        QSize size(m_dialog->width() + missing, m_dialog->height());
        if (const QScreen* screen = m_dialog->screen())
            size = size.boundedTo(screen->availableGeometry().size());
        m_dialog->resize(size);
    }

    QFileDialog* m_dialog;
};

// Qt's dialog answers with the rows its list selected while the names were typed, and that
// selection follows the name box only as far as the folder had been read and the box had the
// focus: typed several names, some went missing. The names in the box are what the user chose.
class OpenManyDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The files typed in the name box, when at least one of them exists; else empty. A mistyped
    // name among them is handed on too, so that the caller names it rather than losing the rest.
    QStringList typedFiles() const
    {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text().trimmed() : QString();
        if (text.isEmpty())
            return {};
        const QDir folder = directory();
        // A whole name may hold quotes of its own, even at its start.
        if (const QFileInfo whole(folder, text); whole.isFile())
            return {whole.absoluteFilePath()};
        QStringList files;
        bool anyExists = false;
        for (const QString& name : TypedFileNames(text)) {
            const QFileInfo fi(folder, name);
            anyExists = anyExists || fi.isFile();
            if (!files.contains(fi.absoluteFilePath()))
                files << fi.absoluteFilePath();
        }
        // Not one of them there: Qt's own dialog says which name it cannot find.
        return anyExists ? files : QStringList();
    }

    QStringList chosen() const { return m_chosen.isEmpty() ? selectedFiles() : m_chosen; }

    void accept() override
    {
        if (fileMode() == QFileDialog::ExistingFiles) {
            m_chosen = typedFiles();
            if (!m_chosen.isEmpty()) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QStringList m_chosen;
};

// Where a file dialog starts: a folder. Handed a file, Qt would propose that file's name.
void startIn(QFileDialog* dialog, const QString& start)
{
    if (start.isEmpty())
        return;
    const QFileInfo info(start);
    dialog->setDirectory(info.isDir() ? start : info.path());
}

// Qt's own dialog leaves its "Look in" and "Files of type" lists without the labels beside them
// as their buddies, so assistive technology reads them out without a name. Its widgets exist
// once it is shown.
class NamesListsByLabels : public QObject {
public:
    explicit NamesListsByLabels(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_dialog || event->type() != QEvent::Show)
            return false;
        for (const auto& [label, list] : {std::pair{"lookInLabel", "lookInCombo"},
                                          std::pair{"fileTypeLabel", "fileTypeCombo"}}) {
            auto* caption = m_dialog->findChild<QLabel*>(QLatin1String(label));
            auto* box = m_dialog->findChild<QComboBox*>(QLatin1String(list));
            if (caption && box && !caption->buddy())
                caption->setBuddy(box);
        }
        return false;
    }

private:
    QFileDialog* m_dialog;
};

} // namespace

QStringList TypedFileNames(const QString& text)
{
    const QChar quote(QLatin1Char('"'));
    if (!text.startsWith(quote))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    QString name;
    bool inName = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!inName) {
            // Between names: blanks up to the next opening quote.
            inName = text[i] == quote;
            name.clear();
            ++i;
            continue;
        }
        if (text[i] != quote) {
            name += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == quote) {
            name += quote;
            i += 2;
            continue;
        }
        qsizetype next = i + 1;
        while (next < text.size() && text[next].isSpace())
            ++next;
        if (next < text.size() && text[next] != quote) {
            name += text[i++];
            continue;
        }
        if (!name.isEmpty())
            names += name;
        inName = false;
        i = next;
    }
    if (inName && !name.isEmpty())
        names += name;
    return names;
}

int QtPresenter::messageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(request.title);
    box.setIcon(toQtIcon(request.icon()));
    box.setTextFormat(Qt::PlainText); // keeps runs of blanks and never reads text as markup
    QString shown = request.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    // The blanks that widen the box ("Burn CD?" and 46 of them) are not read out; the text stays
    // as it is for the life of the box.
    if (shown != shown.trimmed()) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == shown)
                label->setAccessibleName(shown.trimmed());
        }
    }
    fitTitle(&box);
    const QList<ButtonSpec> specs = buttonsFor(request.buttons());
    for (const ButtonSpec& b : specs)
        box.addButton(b.qt);
    const int defaultIndex = request.defaultButton() / 256;
    if (defaultIndex < specs.size())
        box.setDefaultButton(specs[defaultIndex].qt);
    const int answer = box.exec();
    for (const ButtonSpec& b : specs) {
        if (answer == b.qt)
            return b.result;
    }
    // Closed with Escape or the close box: the cancelling answer of the set.
    return specs.size() == 1 ? specs.front().result : specs.back().result;
}

FileDialogAnswer QtPresenter::fileDialog(const FileDialogRequest& request)
{
    OpenManyDialog dialog(request.parent, request.title);
    startIn(&dialog, request.folder);
    new FitsColumns(&dialog);
    new NamesListsByLabels(&dialog);
    // Qt's own dialog matches "*.mp3" against "SONG.MP3" as the filter texts expect; a desktop's
    // native dialog may match patterns letter for letter.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    switch (request.kind) {
    case FileDialogRequest::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialogRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        break;
    }
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.cancelled = false;
    answer.files = dialog.chosen();
    answer.filterIndex = request.filters.indexOf(dialog.selectedNameFilter());
    return answer;
}

QColor QtPresenter::colorDialog(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}

QString QtPresenter::folderDialog(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    startIn(&dialog, start);
    new FitsColumns(&dialog);
    new NamesListsByLabels(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

int QtPresenter::execModal(QDialog* dialog)
{
    return dialog->exec();
}

Presenter& presenter()
{
    return g_presenter ? *g_presenter : realPresenter();
}

void setPresenter(Presenter* replacement)
{
    g_presenter = replacement;
}

void setApplicationTitle(const QString& title)
{
    g_applicationTitle = title;
}

QString applicationTitle()
{
    return g_applicationTitle;
}

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    MessageBoxRequest request;
    request.text = prompt;
    request.title = title.isEmpty() ? applicationTitle() : title;
    request.style = style;
    request.parent = parent;
    return presenter().messageBox(request);
}

} // namespace platform
