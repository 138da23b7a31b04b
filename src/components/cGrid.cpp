/*
 * Provides a table view for row lists with row and column numbers counted from 1, pictures and
 * bold rows drawn by a delegate, columns named by key with one that may stretch, and local-file
 * drops; a drop frame takes files the same way. The view never changes marks itself: Space and the
 * accessible toggle action emit ToggleMarks with row numbers, and marks count as changeable only
 * while something is connected to that signal. Screen readers get a table of their own that leaves
 * hidden columns out, numbering the header cells of the shown columns first and then the cells row
 * by row; each interface is made on first request and kept until rows change. The view reports
 * current-cell and selection changes to that table with the same numbering.
 */
#include "components/cGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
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
        // The base fills the option from the model first; the font and picture below then override
        // what it set.
        QStyledItemDelegate::initStyleOption(option, index);
        // Metrics are measured again only for a cell whose font differs (the bold row).
        const QFont font = m_grid->cellFont(index);
        if (font != option->font) {
            option->font = font;
            option->fontMetrics = QFontMetrics(font);
        }
        // A null icon leaves the option as the base made it, text and check indicator included.
        const QIcon icon = m_grid->imageFor(index);
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationAlignment = Qt::AlignCenter;
            // A mark's picture is its check box.
            option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        }
    }
    // Marks change through the grid's owner (ToggleMarks), never in the delegate.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override
    {
        // Returning false for every event keeps clicks and keys on a mark cell from setting the
        // check state through the model.
        return false;
    }

private:
    cGrid* m_grid;
};

// Entering or moving over a target that takes files.
void acceptFiles(QDropEvent* event)
{
    // Only local files count; a drag of web links or plain text is never accepted, so no drop is
    // offered.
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

// --- what screen readers see ---
//
// The grid's accessible table: a header cell for each shown column, then the cells row by row,
// shown columns only. Hidden columns carry data the user never sees and are left out.

// A cell that shows a mark, whether or not it can be changed here.
bool isCheckable(const QModelIndex& index)
{
    // A cell counts as a mark when the model answers the check-state role at all, checked or not.
    return index.isValid() && index.data(Qt::CheckStateRole).isValid();
}

// A mark the user can change: the model allows it and the grid's owner carries changes out.
bool isChangeable(const cGrid* grid, const QModelIndex& index)
{
    // With nothing connected to ToggleMarks a mark stays read-only, even where the model allows
    // checking.
    return isCheckable(index) && (index.flags() & Qt::ItemIsUserCheckable) &&
           grid->MarksChangeable();
}

// A header or cell of the grid: no children, no object of its own, text not editable.
class GridLeafAccessible : public QAccessibleInterface {
public:
    explicit GridLeafAccessible(cGrid* grid) : m_grid(grid) {}

    // These interfaces have no object of their own; the table interface deletes them through
    // forgetChildren.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Guarded pointer: once the grid is gone, isValid turns false and every query answers empty.
    QPointer<cGrid> m_grid;
};

class GridHeaderAccessible : public GridLeafAccessible {
public:
    GridHeaderAccessible(cGrid* grid, int column) : GridLeafAccessible(grid), m_column(column) {}

    bool isValid() const override
    {
        // A column at or past the model's count, after columns were removed, makes the header
        // invalid.
        return m_grid && m_grid->model() && m_column < m_grid->model()->columnCount();
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return m_grid->model()->headerData(m_column, Qt::Horizontal).toString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QHeaderView* header = m_grid->horizontalHeader();
        // The section's place is read from the header view and mapped to screen coordinates, since
        // accessible rectangles are global.
        const QRect r(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                      header->height());
        return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override { return {}; }

private:
    int m_column;
};

class GridCellAccessible : public GridLeafAccessible,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    GridCellAccessible(cGrid* grid, const QModelIndex& index)
        : GridLeafAccessible(grid), m_index(index)
    {
    }

    bool isValid() const override { return m_grid && m_index.isValid(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name) {
            // The spoken name prefers the model's accessible text and falls back to the display
            // text.
            const QVariant spoken = m_index.data(Qt::AccessibleTextRole);
            return spoken.isValid() ? spoken.toString() : m_index.data().toString();
        }
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_grid->visualRect(m_index);
        return QRect(m_grid->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        // Mark cells present as check boxes, so their checked state is announced.
        return isCheckable(m_index) ? QAccessible::CheckBox : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        QItemSelectionModel* selection = m_grid->selectionModel();
        if (selection && selection->isSelected(m_index))
            st.selected = true;
        if (selection && selection->currentIndex() == m_index)
            st.focused = true;
        if (m_index.flags() & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
            // Extended selection is reported only while the grid's mode is that; the constructor
            // sets it, but the mode may be changed later.
            st.extSelectable = m_grid->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        if (isCheckable(m_index)) {
            st.checkable = true;
            st.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // A mark the owner cannot change is reported read-only, matching its empty action
            // list.
            st.readOnly = !isChangeable(m_grid, m_index);
        }
        const QRect shown = m_grid->viewport()->rect();
        // Cells scrolled out of the viewport are marked invisible; visualRect gives their place
        // relative to the viewport.
        if (!shown.intersects(m_grid->visualRect(m_index)))
            st.invisible = true;
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Each cast goes through its own base, so the pointer handed back is the right subobject
        // for the interface asked for.
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Table cell.
    bool isSelected() const override
    {
        return isValid() && m_grid->selectionModel() &&
               m_grid->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // The header of this cell's column is the table's child with the same number, the headers
        // being its first children.
        QAccessibleInterface* table = parent();
        QAccessibleTableInterface* t = table ? table->tableInterface() : nullptr;
        const int column = columnIndex();
        if (!t || column < 0)
            return {};
        return {table->child(column)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        // The accessible column is the cell's place among the shown columns, not its model column;
        // with column 1 hidden, model column 2 is accessible column 1, and a hidden column gives
        // -1.
        return isValid() ? int(m_grid->shownColumns().indexOf(m_index.column())) : -1;
    }
    // Rows are not filtered, so the accessible row is the model row.
    int rowIndex() const override { return isValid() ? m_index.row() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Actions: a mark cell's toggle changes the mark; any other cell's selects or unselects it.
    // A mark that cannot be changed here offers none, so that nothing promises to change it.
    QStringList actionNames() const override
    {
        if (isValid() && isCheckable(m_index) && !isChangeable(m_grid, m_index))
            return {};
        return {toggleAction()};
    }
    void doAction(const QString& actionName) override
    {
        // The name is checked against the current list, so the action is refused once the mark has
        // become unchangeable.
        if (!isValid() || !actionNames().contains(actionName))
            return;
        if (isCheckable(m_index)) {
            // Rows go out counted from 1, as SelectedRows counts them.
            emit m_grid->ToggleMarks({m_index.row() + 1});
            return;
        }
        QItemSelectionModel* selection = m_grid->selectionModel();
        if (!selection)
            return;
        // The whole row is selected or unselected, matching the view's row selection.
        selection->select(
            m_index, (isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                         QItemSelectionModel::Rows);
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        // Space is offered only where the view's own Space handling would change the mark.
        if (actionName == toggleAction() && isValid() && isChangeable(m_grid, m_index))
            return {QStringLiteral("Space")};
        return {};
    }

private:
    QPersistentModelIndex m_index;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(cGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // The cached child interfaces are deleted with the table.
    ~GridAccessible() override { forgetChildren(); }

    // The object is the grid the factory checked before building this.
    cGrid* grid() const { return static_cast<cGrid*>(object()); }
    QAbstractItemModel* model() const { return grid()->model(); }
    QVector<int> shown() const { return grid()->shownColumns(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the header cells, then the cells row by row.
    int childCount() const override
    {
        // One header row plus the model rows, each as wide as the shown columns; 4 rows and 3
        // shown columns give 15 children.
        return model() ? (model()->rowCount() + 1) * int(shown().size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QVector<int> columns = shown();
        if (!model() || columns.isEmpty() || index < 0 || index >= childCount())
            return nullptr;
        // Children below the column count are headers (row -1); with 3 shown columns, child 7 is
        // model row 1 in the second shown column.
        const int row = index / int(columns.size()) - 1;
        const int column = columns[index % int(columns.size())];
        return row < 0 ? headerCell(column) : cell(model()->index(row, column));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const int n = int(shown().size());
        // Headers are found by comparing with the cached header interfaces, which child hands back
        // each time.
        if (child->role() == QAccessible::ColumnHeader) {
            for (int i = 0; i < n; ++i) {
                if (QAccessibleInterface* h = this->child(i); h == child)
                    return i;
            }
            return -1;
        }
        auto* cellIface = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cellIface || cellIface->columnIndex() < 0)
            return -1;
        // The reverse of child: row 1 in accessible column 2 of 3 shown gives (1 + 1) * 3 + 2 = 8.
        return (cellIface->rowIndex() + 1) * n + cellIface->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex at = grid()->indexAt(p);
        // Points outside any cell, or over a hidden column, give no child.
        return at.isValid() && !grid()->isColumnHidden(at.column()) ? cell(at) : nullptr;
    }

    // Table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QVector<int> columns = shown();
        // Here column is a place among the shown columns, mapped to the model column below.
        if (!model() || row < 0 || row >= model()->rowCount() || column < 0 ||
            column >= columns.size())
            return nullptr;
        return cell(model()->index(row, columns[column]));
    }
    int columnCount() const override { return int(shown().size()); }
    int rowCount() const override { return model() ? model()->rowCount() : 0; }
    QString columnDescription(int column) const override
    {
        const QVector<int> columns = shown();
        if (!model() || column < 0 || column >= columns.size())
            return QString();
        return model()->headerData(columns[column], Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (!grid()->selectionModel())
            return cells;
        for (const QModelIndex& i : grid()->selectionModel()->selectedIndexes()) {
            // Selected cells of hidden columns are left out, as they are no children of the table.
            if (!grid()->isColumnHidden(i.column()))
                cells << cell(i);
        }
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        // SelectedRows counts from 1; the accessible table counts from 0.
        for (int r : grid()->SelectedRows())
            rows << r - 1;
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        if (!model() || row < 0 || row >= model()->rowCount() || !grid()->selectionModel())
            return false;
        // Selecting column 0 with the Rows flag takes the whole row.
        grid()->selectionModel()->select(model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        if (!model() || row < 0 || row >= model()->rowCount() || !grid()->selectionModel())
            return false;
        grid()->selectionModel()->select(model()->index(row, 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // Rows moved, came or went: the cells are made again when next asked for.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetChildren();
    }

private:
    QAccessibleInterface* headerCell(int column) const
    {
        return remembered(-1, column, [&] { return new GridHeaderAccessible(grid(), column); });
    }
    QAccessibleInterface* cell(const QModelIndex& index) const
    {
        return remembered(index.row(), index.column(),
                          [&] { return new GridCellAccessible(grid(), index); });
    }
    template <class Make> QAccessibleInterface* remembered(int row, int column, Make make) const
    {
        // Row -1 (the headers) becomes 0 in the upper half and the model column fills the lower
        // half, so headers and cells never share a key; row 2, column 3 gives (3 << 32) | 3.
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column);
        // A cached id is turned back into its interface; otherwise a new one is made and
        // registered, and it lives until forgetChildren deletes it.
        if (const auto it = m_children.constFind(key); it != m_children.constEnd())
            return QAccessible::accessibleInterface(*it);
        QAccessibleInterface* iface = make();
        m_children.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    void forgetChildren()
    {
        // Deleting through QAccessible also drops the id from Qt's registry.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
        m_children.clear();
    }

    mutable QHash<quint64, QAccessible::Id> m_children;
};

QAccessibleInterface* gridAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("cGrid")) {
        if (auto* grid = qobject_cast<cGrid*>(object))
            return new GridAccessible(grid);
    }
    return nullptr;
}

// The child number of a cell in the grid's accessible table; -1 for a hidden column.
int accessibleChildOf(const cGrid* grid, const QModelIndex& index)
{
    const QVector<int> columns = grid->shownColumns();
    // The same numbering as GridAccessible::child; a cell of a hidden column has no child.
    const int column = int(columns.indexOf(index.column()));
    return column < 0 ? -1 : (index.row() + 1) * int(columns.size()) + column;
}
} // namespace

QStringList DroppedLocalPaths(const QMimeData* data)
{
    QStringList paths;
    // Null mime data gives an empty list.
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
    // Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(gridAccessibleFactory);
    // The delegate is parented to the grid, which deletes it.
    setItemDelegate(new ImageDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    // Drops are taken by the grid as a whole, not between rows, so no indicator is drawn.
    setDropIndicatorShown(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the grid rather than moving between cells.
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
    // Only a role value of 0 or more asks the image source; a missing or negative value gives no
    // picture.
    return v.isValid() && v.toInt() >= 0 ? m_images(v.toInt()) : QIcon();
}

QFont cGrid::cellFont(const QModelIndex& index) const
{
    QFont f = font();
    // Bold only while a bold role is set (0 or more) and the cell's value for it is true.
    if (m_boldRole >= 0 && index.data(m_boldRole).toBool())
        f.setBold(true);
    return f;
}

QVector<int> cGrid::shownColumns() const
{
    QVector<int> columns;
    if (!model())
        return columns;
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (!isColumnHidden(c))
            columns << c;
    }
    return columns;
}

void cGrid::AddColumn(const QString& key, int width, bool visible)
{
    m_keys << key;
    m_widths << width;
    // A negative width hides the column whatever visible says.
    m_visible << (visible && width >= 0);
    applyColumns();
}

int cGrid::ColumnIndex(const QString& key) const
{
    // Column numbers count from 1; an unknown key gives 0.
    return int(m_keys.indexOf(key)) + 1;
}

void cGrid::StretchColumn(const QString& key)
{
    m_stretch = int(m_keys.indexOf(key));
    // A stretch column turns off the header's stretching of the last section; an unknown key turns
    // it back on.
    horizontalHeader()->setStretchLastSection(m_stretch < 0);
    fitStretchColumn();
}

void cGrid::fitStretchColumn()
{
    // Nothing is fitted for an unknown or hidden stretch column.
    if (m_stretch < 0 || m_stretch >= m_keys.size() || !m_visible[m_stretch])
        return;
    int others = 0;
    for (int c = 0; c < m_keys.size(); ++c)
        if (c != m_stretch && !isColumnHidden(c))
            others += columnWidth(c);
    // The stretch column takes the width the other shown columns leave, never less than its set
    // width; viewport 500, others 320 and set width 150 give 180.
    setColumnWidth(m_stretch, std::max(m_widths[m_stretch], viewport()->width() - others));
}

void cGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Fitted after the base has handled the resize, so the viewport width read is the new one.
    fitStretchColumn();
}

void cGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (model) {
        // The view makes a new selection model with each model, so the connection is made again
        // each time; a null model has none.
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { emit SelectionChange(); });
    }
    // Columns added before a model was set are applied to it here.
    applyColumns();
}

void cGrid::applyColumns()
{
    for (int c = 0; c < m_keys.size(); ++c) {
        setColumnHidden(c, !m_visible[c]);
        // A width of 0 or less leaves the column at the view's width.
        if (m_widths[c] > 0)
            setColumnWidth(c, m_widths[c]);
    }
    fitStretchColumn();
}

bool cGrid::MarksChangeable() const
{
    // Marks can change only while some receiver handles ToggleMarks, since the grid never changes
    // them itself.
    return isSignalConnected(QMetaMethod::fromSignal(&cGrid::ToggleMarks));
}

int cGrid::Rows() const
{
    return model() ? model()->rowCount() : 0;
}

int cGrid::SelectedRow() const
{
    const QModelIndex i = currentIndex();
    // Counted from 1; 0 when there is no current cell.
    return i.isValid() ? i.row() + 1 : 0;
}

void cGrid::SelectedRow(int row)
{
    if (!model() || row < 1 || row > Rows())
        return;
    // Keeps the current column, or the first when there is none.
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
    // NoUpdate moves the current cell without changing which rows are selected.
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
    // Only fully selected rows are listed, counted from 1 and sorted, since the selection model
    // gives them in no set order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void cGrid::DefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    // Fixed keeps the user from resizing rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void cGrid::HotTrack(bool on)
{
    setMouseTracking(on);
    // Hover is set on the viewport, where the cells are drawn and the mouse is tracked.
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
    // Delete without modifiers goes to the owner and never reaches the view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit DeletePressed();
        return;
    }
    // Space changes the marks of the selected rows where the rows carry marks.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && model() &&
        MarksChangeable()) {
        const int current = SelectedRow();
        bool marks = false;
        // Only the current row is examined: Space toggles marks when any of its cells is
        // user-checkable, and otherwise goes to the view.
        for (int c = 0; current > 0 && c < model()->columnCount(); ++c)
            marks =
                marks || (model()->flags(model()->index(current - 1, c)) & Qt::ItemIsUserCheckable);
        if (marks) {
            QVector<int> rows = SelectedRows();
            // With no full row selected, the current row alone is toggled.
            if (rows.isEmpty())
                rows << current;
            emit ToggleMarks(rows);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void cGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (QAccessible::isActive() && current.isValid()) {
        // The focus event names the cell by its accessible child number; a cell of a hidden column
        // sends none.
        if (const int child = accessibleChildOf(this, current); child >= 0) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        }
    }
    // The table view's own override only adds its events.
    QAbstractItemView::currentChanged(current, previous);
}

void cGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive()) {
        const std::pair<const QItemSelection*, QAccessible::Event> changes[] = {
            {&selected, QAccessible::SelectionAdd}, {&deselected, QAccessible::SelectionRemove}};
        for (const auto& [range, type] : changes) {
            // Only the first cell of each change is reported, one event for added and one for
            // removed.
            const QModelIndex first = range->indexes().value(0);
            const int child = first.isValid() ? accessibleChildOf(this, first) : -1;
            if (child >= 0) {
                QAccessibleEvent event(this, type);
                event.setChild(child);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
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
    // A drop with no local files stays unaccepted and emits nothing.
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
    // As on the grid, only a drop that brought local files emits FilesDropped.
    if (const QStringList paths = takeDrop(event); !paths.isEmpty())
        emit FilesDropped(paths);
}
