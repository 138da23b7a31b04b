#include "components/cGrid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>

namespace {
// Draws a cell's picture from the grid's image list; image cells show no text.
class ImageDelegate : public QStyledItemDelegate {
public:
    explicit ImageDelegate(cGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QIcon icon = m_grid->imageFor(index);
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationAlignment = Qt::AlignCenter;
        }
    }

private:
    cGrid* m_grid;
};

// Entering or moving over a target that takes files.
void acceptFiles(QDropEvent* event)
{
    if (!DroppedLocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// The files of a drop, which is accepted when it brought any.
QStringList takeDrop(QDropEvent* event)
{
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    if (!paths.isEmpty())
        event->acceptProposedAction();
    return paths;
}
} // namespace

QStringList DroppedLocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

cGrid::cGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new ImageDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setTabKeyNavigation(false);
}

void cGrid::ImageList(ImageSource images, int imageRole)
{
    m_images = std::move(images);
    m_imageRole = imageRole;
}

QIcon cGrid::imageFor(const QModelIndex& index) const
{
    if (!m_images || m_imageRole < 0)
        return QIcon();
    const QVariant v = index.data(m_imageRole);
    return v.isValid() && v.toInt() >= 0 ? m_images(v.toInt()) : QIcon();
}

void cGrid::AddColumn(const QString& key, int width, bool visible)
{
    m_keys << key;
    m_widths << width;
    m_visible << (visible && width >= 0);
    applyColumns();
}

int cGrid::ColumnIndex(const QString& key) const
{
    return int(m_keys.indexOf(key)) + 1;
}

void cGrid::StretchColumn(const QString& key)
{
    m_stretch = int(m_keys.indexOf(key));
    horizontalHeader()->setStretchLastSection(m_stretch < 0);
    fitStretchColumn();
}

void cGrid::fitStretchColumn()
{
    if (m_stretch < 0 || m_stretch >= m_keys.size() || !m_visible[m_stretch])
        return;
    int others = 0;
    for (int c = 0; c < m_keys.size(); ++c)
        if (c != m_stretch && !isColumnHidden(c))
            others += columnWidth(c);
    setColumnWidth(m_stretch, std::max(m_widths[m_stretch], viewport()->width() - others));
}

void cGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitStretchColumn();
}

void cGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (model) {
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { emit SelectionChange(); });
    }
    applyColumns();
}

void cGrid::applyColumns()
{
    for (int c = 0; c < m_keys.size(); ++c) {
        setColumnHidden(c, !m_visible[c]);
        if (m_widths[c] > 0)
            setColumnWidth(c, m_widths[c]);
    }
    fitStretchColumn();
}

int cGrid::Rows() const
{
    return model() ? model()->rowCount() : 0;
}

int cGrid::SelectedRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void cGrid::SelectedRow(int row)
{
    if (!model() || row < 1 || row > Rows())
        return;
    const int column = std::max(SelectedCol(), 1) - 1;
    // Rows just added are laid out first, or the scroll range would still end at the old last
    // row and the view could not follow.
    executeDelayedItemsLayout();
    // The selection follows the current cell, as a click would move it, and the view follows.
    setCurrentIndex(model()->index(row - 1, column));
    scrollTo(currentIndex());
}

int cGrid::SelectedCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void cGrid::SelectedCol(int column)
{
    const int row = SelectedRow();
    if (!model() || row < 1 || column < 1 || column > model()->columnCount())
        return;
    selectionModel()->setCurrentIndex(model()->index(row - 1, column - 1),
                                      QItemSelectionModel::NoUpdate);
}

QVector<int> cGrid::SelectedRows() const
{
    QVector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row() + 1;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void cGrid::DefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void cGrid::HotTrack(bool on)
{
    setMouseTracking(on);
    viewport()->setAttribute(Qt::WA_Hover, on);
}

void cGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), p.x(), p.y());
}

void cGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void cGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit DeletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void cGrid::dragEnterEvent(QDragEnterEvent* event)
{
    acceptFiles(event);
}

void cGrid::dragMoveEvent(QDragMoveEvent* event)
{
    acceptFiles(event);
}

void cGrid::dropEvent(QDropEvent* event)
{
    if (const QStringList paths = takeDrop(event); !paths.isEmpty())
        emit FilesDropped(paths);
}

cDropFrame::cDropFrame(QWidget* parent) : QFrame(parent)
{
    setAcceptDrops(true);
}

void cDropFrame::dragEnterEvent(QDragEnterEvent* event)
{
    acceptFiles(event);
}

void cDropFrame::dragMoveEvent(QDragMoveEvent* event)
{
    acceptFiles(event);
}

void cDropFrame::dropEvent(QDropEvent* event)
{
    if (const QStringList paths = takeDrop(event); !paths.isEmpty())
        emit FilesDropped(paths);
}
