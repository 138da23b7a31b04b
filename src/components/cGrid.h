#pragma once
// A grid of keyed columns over a table model, rows and columns counted from 1 as the windows count
// them (0: none). Image cells draw the picture of the index the model gives for `imageRole`; rows
// for which the model gives true for `boldRole` are drawn bold. Mouse releases, double-clicks,
// selection moves and files dropped on it are raised as signals.
//
// Screen readers see the shown columns only. A cell for which the model gives a check state (a
// row's mark) is read as a check box with that state. Where the model makes it user-checkable
// and the grid's owner takes ToggleMarks, Space on the grid and the cell's accessible toggle
// action ask for its row's mark to change, which the owner carries out; elsewhere the mark is
// read-only.

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QStringList>
#include <QTableView>

class QMimeData;

#include <functional>

class cGrid : public QTableView {
    Q_OBJECT
public:
    explicit cGrid(QWidget* parent = nullptr);

    using ImageSource = std::function<QIcon(int)>;
    void ImageList(ImageSource images, int imageRole);
    void BoldRole(int role) { m_boldRole = role; }
    // The font a cell is drawn with.
    QFont cellFont(const QModelIndex& index) const;
    // The model columns shown, in order (0-based).
    QVector<int> shownColumns() const;
    // Columns are declared before or after the model is set; a column of width -1 or not visible
    // is hidden but keeps its data.
    void AddColumn(const QString& key, int width, bool visible = true);
    int ColumnIndex(const QString& key) const;
    // The column (by key) that takes the room the others leave, never narrower than its declared
    // width; the others keep theirs. Without one, the last shown column takes it.
    void StretchColumn(const QString& key);
    int Columns() const { return int(m_keys.size()); }
    int Rows() const;
    // Whether the grid's owner carries out mark changes (takes ToggleMarks).
    bool MarksChangeable() const;
    int SelectedRow() const;
    void SelectedRow(int row);
    int SelectedCol() const;
    void SelectedCol(int column);
    // Rows (from 1) whose cells are selected, in ascending order.
    QVector<int> SelectedRows() const;
    void DefaultRowHeight(int height);
    void GridLines(bool on) { setShowGrid(on); }
    void HotTrack(bool on);
    // Painting off while rows are written in bulk.
    void Redraw(bool on) { viewport()->setUpdatesEnabled(on); }
    // The cells' images come from the model's role; returns the image drawn for it, if any.
    QIcon imageFor(const QModelIndex& index) const;
    void setModel(QAbstractItemModel* model) override;

signals:
    // x and y in pixels of the grid's viewport.
    void MouseUp(Qt::MouseButton button, int x, int y);
    void DblClick();
    void SelectionChange();
    void FilesDropped(const QStringList& paths);
    void DeletePressed();
    // Space on the grid (the selected rows, from 1, ascending) or the accessible toggle of a mark
    // cell (its row).
    void ToggleMarks(const QVector<int>& rows);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The accessibility events Qt's table view sends count hidden columns; these count the shown
    // ones, as the grid's accessible table does.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void applyColumns();
    void fitStretchColumn();

    QStringList m_keys;
    QVector<int> m_widths;
    QVector<bool> m_visible;
    int m_stretch = -1;
    ImageSource m_images;
    int m_imageRole = -1;
    int m_boldRole = -1;
};

// A frame that takes files dropped on it or on its labels (the empty-list notice over a grid).
class cDropFrame : public QFrame {
    Q_OBJECT
public:
    explicit cDropFrame(QWidget* parent = nullptr);

signals:
    void FilesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local paths of a drop, in the order dragged; nothing that is no local file.
QStringList DroppedLocalPaths(const QMimeData* data);
