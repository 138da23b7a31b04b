#pragma once
// A status bar of keyed panels, numbered from 1 in the order they were added. A click on a panel
// raises PanelClick with its number.

#include <QIcon>
#include <QStatusBar>

#include <functional>
#include <vector>

class QLabel;

class cStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit cStatusBar(QWidget* parent = nullptr);

    using ImageSource = std::function<QIcon(int)>;
    void ImageList(ImageSource images) { m_images = std::move(images); }
    // The second text is shown as the panel's tooltip; width in pixels. The style, the two flags
    // and the item number belong to the native bar and change nothing here.
    int AddPanel(int32_t style, const QString& text, const QString& text2, int image, int width,
                 bool, bool, int32_t itemNumber, const QString& key);
    QString PanelText(const QString& key) const;
    // With a sentence, the text is short for it: the sentence is the tooltip and what a screen
    // reader reads.
    void PanelText(const QString& key, const QString& text, const QString& sentence = QString());
    // What a screen reader calls the panel; its key until set.
    void PanelAccessibleName(const QString& key, const QString& name);
    // The picture of the image list a panel shows (-1: none).
    int PanelIcon(const QString& key) const;
    void PanelIcon(const QString& key, int image);
    QString PanelKey(int index) const;
    int PanelCount() const { return int(m_panels.size()); }
    QLabel* Panel(int index) const;

signals:
    void PanelClick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelInfo {
        QString key;
        QLabel* text = nullptr;
        QWidget* box = nullptr;
        QLabel* picture = nullptr;
        int image = -1;
    };
    const PanelInfo* byKey(const QString& key) const;

    ImageSource m_images;
    std::vector<PanelInfo> m_panels;
};
