/*
 * Keeps the rows of an item list as a Qt table model whose own methods take 1-based row numbers,
 * beside a bold flag per row kept the same length as the items, and the records not shown
 * (m_hidden), each placed by how many shown rows stand before it. data and flags map Qt's 0-based
 * index rows onto these row numbers; a row outside the list reads as an empty item. Cell and row
 * edits emit dataChanged, while sorting and replacing the whole list reset the model. fileRecords
 * merges the hidden records back among the shown rows for writing, and RemoveRow keeps their
 * counts in step.
 */
#include "itemlists/ItemsListModel.h"

#include <algorithm>
#include <limits>

namespace {
// A row shows a mark picture, marked or not.
bool showsMark(const ListItem& row)
{
    return row.inc == kImageMarked || row.inc == kImageUnmarked;
}

// A row shows a mark that can be changed: a data track's cannot.
bool hasMark(const ListItem& row)
{
    return !row.isDataTrack() && showsMark(row);
}
} // namespace

ItemsListModel::ItemsListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ItemsListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: only the invisible root has rows.
    return parent.isValid() ? 0 : Rows();
}

int ItemsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kListItemColumnCount;
}

QVariant ItemsListModel::data(const QModelIndex& index, int role) const
{
    // Qt rows start at 0 and the model's at 1, so index row 0 is model row 1; a row outside the
    // list gives no data.
    if (!index.isValid() || !isRow(index.row() + 1))
        return QVariant();
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, index.column());
    case ImageIndexRole:
        return image(row, index.column());
    case BoldRole:
        return isBold(row);
    case Qt::CheckStateRole:
        // The box shows for rows with a mark picture and for rows copied as marked without one,
        // but flags makes only the first kind checkable, and never on a data track.
        if (index.column() != ciInc || !(showsMark(item(row)) || copiedMarked(row)))
            return QVariant();
        return int(item(row).isMarked() || copiedMarked(row) ? Qt::Checked : Qt::Unchecked);
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // The image cells carry no text; what their picture says is read out instead.
        if (index.column() == ciInc)
            return item(row).isMarked() || copiedMarked(row) ? QStringLiteral("Marked")
                                                             : QStringLiteral("Not marked");
        if (index.column() == ciType)
            return item(row).isDataTrack() ? QStringLiteral("Data track") : QStringLiteral("Audio");
        return role == Qt::AccessibleTextRole ? QVariant(text(row, index.column())) : QVariant();
    default:
        return QVariant();
    }
}

bool ItemsListModel::copiedMarked(int row) const
{
    // Set on a grid filled by CopyRowsToToolGrid with only marked rows: those rows got kImageNone,
    // and this makes each of them show and read as marked.
    return m_copiedAsMarked && item(row).inc == kImageNone;
}

Qt::ItemFlags ItemsListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ciInc && hasMark(item(index.row() + 1)))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ItemsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ListItemColumnHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

const ListItem& ItemsListModel::item(int row) const
{
    // A row outside the list reads as this shared default item, so callers of item need no range
    // check of their own.
    static const ListItem none;
    return isRow(row) ? m_items[row - 1] : none;
}

QString ItemsListModel::text(int row, int column) const
{
    if (!isRow(row) || column < 0 || column >= kListItemColumnCount)
        return QString();
    return item(row).text(column);
}

void ItemsListModel::setText(int row, int column, const QString& value)
{
    if (!isRow(row) || column < 0 || column >= kListItemColumnCount)
        return;
    m_items[row - 1].setText(column, value);
    const QModelIndex at = index(row - 1, column);
    emit dataChanged(at, at);
}

int32_t ItemsListModel::image(int row, int column) const
{
    if (!isRow(row))
        return kImageNone;
    if (column == ciInc)
        return item(row).inc;
    if (column == ciType)
        return item(row).type;
    return kImageNone;
}

void ItemsListModel::setImage(int row, int column, int32_t index)
{
    if (!isRow(row) || (column != ciInc && column != ciType))
        return;
    (column == ciInc ? m_items[row - 1].inc : m_items[row - 1].type) = index;
    const QModelIndex at = this->index(row - 1, column);
    emit dataChanged(at, at);
}

void ItemsListModel::setItem(int row, const ListItem& value)
{
    if (!isRow(row))
        return;
    m_items[row - 1] = value;
    rowsChanged(row, row);
}

void ItemsListModel::appendRows(const QVector<ListItem>& rows)
{
    if (rows.isEmpty())
        return;
    // New rows go after the last one; m_bold grows with false for them so both vectors keep the
    // same length.
    beginInsertRows(QModelIndex(), Rows(), Rows() + int(rows.size()) - 1);
    m_items += rows;
    m_bold.resize(m_items.size());
    endInsertRows();
}

void ItemsListModel::setRows(const QVector<ListItem>& rows)
{
    beginResetModel();
    m_items = rows;
    m_bold = QVector<bool>(rows.size(), false);
    endResetModel();
}

void ItemsListModel::RemoveRow(int row)
{
    if (!isRow(row))
        return;
    // A hidden record's after counts the shown rows before it; each one standing after the removed
    // row loses one, so it keeps its place among the rows that remain.
    for (HiddenRecord& hidden : m_hidden)
        if (hidden.after >= row)
            --hidden.after;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_items.removeAt(row - 1);
    m_bold.removeAt(row - 1);
    endRemoveRows();
}

void ItemsListModel::Clear()
{
    setRows({});
}

void ItemsListModel::SetRowBold(int row, bool bold)
{
    if (!isRow(row))
        return;
    m_bold[row - 1] = bold;
    rowsChanged(row, row);
}

void ItemsListModel::SetRowUnBold()
{
    std::fill(m_bold.begin(), m_bold.end(), false);
    if (Rows() > 0)
        rowsChanged(1, Rows());
}

int ItemsListModel::CountMarkedRows() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const ListItem& i) { return i.isMarked(); }));
}

bool ItemsListModel::AnyRowMarked() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const ListItem& i) { return i.isMarked(); });
}

void ItemsListModel::SetAllMarks(bool mark)
{
    for (ListItem& i : m_items)
        i.inc = mark ? kImageMarked : kImageUnmarked;
    if (Rows() > 0)
        rowsChanged(1, Rows());
}

int ItemsListModel::ReplaceRow(int current, int lMove)
{
    const int other = current + lMove;
    if (!isRow(current) || !isRow(other))
        return 0;
    ListItem& a = m_items[current - 1];
    ListItem& b = m_items[other - 1];
    // Everything but the "Type" image changes places.
    std::swap(a.type, b.type);
    std::swap(a, b);
    rowsChanged(std::min(current, other), std::max(current, other));
    return other;
}

ItemsListModel::MoveResult ItemsListModel::moveCurrentRow(Move move, int current)
{
    MoveResult result{current, Rows() > 0};
    if (!result.save || !isRow(current))
        return result; // without a current row nothing moves, but the list is still written
    // ToFirst and ToLast swap the current row with the end row rather than shifting the rows
    // between: current 4 of 6 to first gives lMove -3 and swaps rows 4 and 1, so row 1 goes to 4.
    int lMove = 0;
    switch (move) {
    case Move::Up:
        lMove = current > 1 ? -1 : 0;
        break;
    case Move::Down:
        lMove = current < Rows() ? 1 : 0;
        break;
    case Move::ToFirst:
        lMove = Rows() > 1 ? 1 - current : 0;
        break;
    case Move::ToLast:
        lMove = Rows() > 1 && current < Rows() ? Rows() - current : 0;
        break;
    }
    if (lMove != 0)
        result.current = ReplaceRow(current, lMove);
    return result;
}

void ItemsListModel::SortGridByColumn(int column)
{
    if (column < 0 || column >= kListItemColumnCount)
        return;
    // Clicking the column that is sorted ascending (1) makes it descending (2); any other click
    // sorts ascending, and every other column loses its order.
    const int order = m_sortOrder[size_t(column)] == 1 ? 2 : 1;
    m_sortOrder.fill(0);
    m_sortOrder[size_t(column)] = order;
    QVector<int> positions(Rows());
    // Each row's sort text once, not once per comparison.
    QVector<QString> keys(Rows());
    for (int i = 0; i < Rows(); ++i) {
        positions[i] = i;
        keys[i] = column == ciInc || column == ciType ? QString::number(image(i + 1, column))
                                                      : m_items[i].text(column);
    }
    // A stable sort keeps rows whose keys are equal, case ignored, in their present order.
    std::stable_sort(positions.begin(), positions.end(), [&](int x, int y) {
        const int c = QString::compare(keys[x], keys[y], Qt::CaseInsensitive);
        return order == 1 ? c < 0 : c > 0;
    });
    // Bold flags are carried along with their rows so they stay on the same items.
    QVector<ListItem> sorted;
    QVector<bool> bold;
    for (int i : positions) {
        sorted += m_items[i];
        bold += m_bold[i];
    }
    beginResetModel();
    m_items = sorted;
    m_bold = bold;
    endResetModel();
}

int ItemsListModel::RemoveSelectedRows(QVector<int> selectedRows, int current)
{
    // Sorted and without duplicates, the rows are removed from the last up so that each lower
    // number still names the same row; firstRemoved ends as the lowest row removed.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    int firstRemoved = 0;
    for (auto it = selectedRows.rbegin(); it != selectedRows.rend(); ++it) {
        if (!isRow(*it))
            continue;
        RemoveRow(*it);
        firstRemoved = *it;
    }
    if (Rows() == 0)
        return 0;
    // With 5 rows, rows 2 and 4 selected and no current row, wanted is 2 and 3 rows remain, so 2
    // is returned; a current row of 5 would be clamped to 3.
    const int wanted = current >= 1 ? current : std::max(firstRemoved, 1);
    return std::min(wanted, Rows());
}

int32_t ItemsListModel::totalSeconds(bool markedOnly) const
{
    int64_t total = 0;
    for (const ListItem& i : m_items) {
        if (markedOnly && !i.isMarked())
            continue;
        // A row with no play time adds 0; a row whose seconds would take the total out of the
        // int32 range is skipped, not clamped.
        const int64_t secs = i.playSeconds().value_or(0);
        if (total + secs <= std::numeric_limits<int32_t>::max() &&
            total + secs >= std::numeric_limits<int32_t>::min())
            total += secs;
    }
    return int32_t(total);
}

int64_t ItemsListModel::totalBytes(bool markedOnly) const
{
    int64_t total = 0;
    for (const ListItem& i : m_items) {
        const int64_t bytes = i.bytesSize();
        // Only positive sizes count, and a size that would overflow the total is skipped, so the
        // sum never wraps.
        if ((!markedOnly || i.isMarked()) && bytes > 0 &&
            bytes <= std::numeric_limits<int64_t>::max() - total)
            total += bytes;
    }
    return total;
}

QString ItemsListModel::GetTotalSize(bool markedOnly) const
{
    return FormatSizeCurrency(totalBytes(markedOnly));
}

QString ItemsListModel::summaryText() const
{
    if (Rows() == 0)
        return QStringLiteral("0 Items, 0 KB, 00:00:00");
    return QString::number(Rows()) + QLatin1String(" Items, ") + GetTotalSize(false) +
           QLatin1String(", ") + GridTimeText(totalSeconds(false));
}

void ItemsListModel::setPendingBackup(const QByteArray& original)
{
    m_original = original;
    m_backupPending = true;
}

void ItemsListModel::clearPendingBackup()
{
    m_original.clear();
    m_backupPending = false;
}

void ItemsListModel::setListPath(const QString& path)
{
    // The hidden records belong to one list file: setting another path drops them, the same path
    // keeps them.
    if (path != m_listPath)
        m_hidden.clear();
    m_listPath = path;
}

QVector<ListItem> ItemsListModel::fileRecords() const
{
    QVector<ListItem> records;
    records.reserve(m_items.size() + m_hidden.size());
    qsizetype next = 0;
    // Hidden records are taken in their stored order, so one whose place is not yet reached holds
    // back those after it. Rows A, B with hidden X (after 0), Y (after 2) and Z (after 5) give X A
    // B Y Z.
    for (int shown = 0; shown <= Rows(); ++shown) {
        // A record counted after more rows than are left goes last.
        while (next < m_hidden.size() && std::min(m_hidden[next].after, Rows()) <= shown)
            records += m_hidden[next++].record;
        if (shown < Rows())
            records += m_items[shown];
    }
    return records;
}

void ItemsListModel::rowsChanged(int first, int last)
{
    emit dataChanged(index(first - 1, 0), index(last - 1, kListItemColumnCount - 1));
}

int CopyRowsToToolGrid(const ItemsListModel& source, ItemsListModel& destination, bool onlyMarked)
{
    QVector<ListItem> rows;
    for (const ListItem& from : source.items()) {
        if (onlyMarked && !from.isMarked())
            continue;
        // The texts go over, and the mark when all rows go; the "Type" image does not.
        ListItem to = from;
        to.type = kImageNone;
        // The mark goes over only when all rows are copied; with only marked rows the destination
        // flags them as copied marked instead.
        to.inc = onlyMarked ? kImageNone : from.inc;
        rows += to;
    }
    destination.setCopiedAsMarked(onlyMarked);
    destination.appendRows(rows);
    // The result is 1 whenever the destination holds any row afterwards, rows it held before
    // included, even when none was copied.
    return destination.Rows() > 0 ? 1 : 0;
}
