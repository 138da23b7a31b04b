#pragma once
// The rows of an items grid: the one copy of a shown list's items, which the grid views and every
// list operation changes. Qt's model interface counts rows from 0; the list operations below count
// them from 1 as the grids do, 0 standing for "no current row".

#include "itemlists/ListItem.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QVector>

#include <array>

class ItemsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Image index of "Inc" and "Type" (kImageNone elsewhere), and whether the row is drawn bold.
    enum Role { ImageIndexRole = Qt::UserRole + 1, BoldRole };

    explicit ItemsListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A row's mark ("Inc") is a check box the user can change, but not on a data track or on a
    // row copied without its mark.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The rows of a tool's grid that were copied as the list's marked rows carry no mark picture
    // of their own, but each is marked: its mark reads as checked, and cannot be changed there.
    void setCopiedAsMarked(bool on) { m_copiedAsMarked = on; }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // --- rows from 1 ---
    int Rows() const { return int(m_items.size()); }
    const QVector<ListItem>& items() const { return m_items; }
    // An empty item for a row that does not exist (a window asking with no current row).
    const ListItem& item(int row) const;
    bool isRow(int row) const { return row >= 1 && row <= Rows(); }
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& value);
    int32_t image(int row, int column) const;
    void setImage(int row, int column, int32_t index);
    void setItem(int row, const ListItem& value);
    void appendRows(const QVector<ListItem>& rows);
    void setRows(const QVector<ListItem>& rows);
    void RemoveRow(int row);
    void Clear();

    // The playing row is bold; every other row is not.
    bool isBold(int row) const { return isRow(row) && m_bold[row - 1]; }
    void SetRowBold(int row, bool bold);
    void SetRowUnBold();

    // --- marks ---
    int CountMarkedRows() const;
    bool AnyRowMarked() const;
    void SetAllMarks(bool mark);

    // --- order ---
    // Exchanges the texts of every column after "Inc" and the "Inc" images of the current row and
    // the row lMove places away; the "Type" image and the font stay with the position. Returns the
    // new current row, or 0 (nothing changed) when either row does not exist.
    int ReplaceRow(int current, int lMove);
    enum class Move { Up, Down, ToFirst, ToLast };
    struct MoveResult {
        int current = 0;
        bool save = false; // the list is rewritten even when nothing moved, but not when empty
    };
    MoveResult moveCurrentRow(Move move, int current);
    // Ascending on the first call for a column, then alternating; the other columns' orders are
    // forgotten. Texts compare case-insensitively, stable for equal texts.
    void SortGridByColumn(int column);

    // Removes the given rows (from 1). Returns the current row afterwards: the same number, or
    // the first removed position when there was none, kept within the surviving rows; 0 only when
    // no row is left.
    int RemoveSelectedRows(QVector<int> selectedRows, int current);

    // --- totals ---
    // Play seconds of the rows (only the marked ones when asked); a row that would carry the sum
    // past 2147483647 is left out.
    int32_t totalSeconds(bool markedOnly) const;
    int64_t totalBytes(bool markedOnly) const;
    QString GetTotalTime(bool markedOnly) const
    {
        return QString::number(totalSeconds(markedOnly));
    }
    QString GetTotalSize(bool markedOnly) const;
    // The status panel "Items List Properties": "12 Items, 48.5 MB, 00:52:13".
    QString summaryText() const;

    // --- the list file this model was read from ---
    // A list read with records it could not take over keeps its original bytes until the first
    // write of that list, which stores them beside it first.
    QString listPath() const { return m_listPath; }
    // Another list's path forgets the records kept for the one before.
    void setListPath(const QString& path);
    // After the list's file got a new name the model follows it, with any backup it still owes.
    void listRenamed(const QString& oldPath, const QString& newPath)
    {
        if (m_listPath == oldPath)
            m_listPath = newPath;
    }
    bool backupPending() const { return m_backupPending; }
    const QByteArray& originalBytes() const { return m_original; }
    void setPendingBackup(const QByteArray& original);
    void clearPendingBackup();

    // A record of the list file whose audio file was not found when the list was read: not
    // shown, but written back in its place at every save until the list is emptied, so that it
    // is shown again once its file is back. `after` counts the shown rows before it; removing
    // one of those keeps it after the row that stood before it.
    struct HiddenRecord {
        int after = 0;
        ListItem record;
        bool operator==(const HiddenRecord&) const = default;
    };
    const QVector<HiddenRecord>& hiddenRecords() const { return m_hidden; }
    // In file order.
    void setHiddenRecords(const QVector<HiddenRecord>& records) { m_hidden = records; }
    // The shown rows with the hidden records in their places: what the list file holds.
    QVector<ListItem> fileRecords() const;

private:
    void rowsChanged(int first, int last);
    // A row without a mark of its own in a grid of rows copied as the marked ones.
    bool copiedMarked(int row) const;

    QVector<ListItem> m_items;
    QVector<bool> m_bold;
    std::array<int, kListItemColumnCount> m_sortOrder{}; // 0 none, 1 ascending, 2 descending
    QString m_listPath;
    QByteArray m_original;
    bool m_backupPending = false;
    QVector<HiddenRecord> m_hidden;
    bool m_copiedAsMarked = false;
};

// Appends the source rows to a tool dialog's grid: the marked ones without their images, or all
// of them with their "Inc" image. Returns the destination's current row (1), 0 when none came.
int CopyRowsToToolGrid(const ItemsListModel& source, ItemsListModel& destination, bool onlyMarked);
