/*
 * Builds each panel as a box that holds a picture label and an eliding text label, added as a
 * permanent widget. Panels are numbered from 1 in the order added and found by key, and the first
 * panel with a matching key wins. The status bar filters each box's events to turn a left-button
 * release into PanelClick with the panel's number. Text goes through PanelLabel, so the full text
 * stays readable after it is cut.
 */
#include "components/cStatusBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
// A panel asks for its width but gives way when the window is narrower than all panels together.
class PanelBox : public QWidget {
public:
    PanelBox(QWidget* parent, int width) : QWidget(parent), m_width(width) {}
    QSize sizeHint() const override { return {m_width, QWidget::sizeHint().height()}; }
    // A minimum width of 1 lets the layout shrink the panel instead of forcing the window wider.
    QSize minimumSizeHint() const override { return {1, QWidget::minimumSizeHint().height()}; }

private:
    int m_width;
};

// A panel's text: what fits, cut with an ellipsis, and the whole text in the tooltip and the
// accessible name, so a long message ("1 item of the Items List was not found; ...") is never
// silently cut off at the panel's edge.
class PanelLabel : public QLabel {
public:
    using QLabel::QLabel;
    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text, const QString& sentence = QString())
    {
        m_full = text;
        m_sentence = sentence;
        // The accessible name never gets the cut text: it is the sentence when one is given, else
        // the full text.
        setAccessibleName(sentence.isEmpty() ? text : sentence);
        showFitting();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    void showFitting()
    {
        // Refitted on each resize. With a 100-pixel label and a longer text, the end is replaced
        // by an ellipsis.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setText(shown);
        // A sentence is always the tooltip; without one, the full text is the tooltip only while
        // it is cut.
        if (!m_sentence.isEmpty())
            setToolTip(m_sentence);
        else
            setToolTip(shown == m_full ? QString() : m_full);
    }

    QString m_full;
    QString m_sentence;
};
} // namespace

cStatusBar::cStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

int cStatusBar::AddPanel(int32_t, const QString& text, const QString& text2, int image, int width,
                         bool, bool, int32_t, const QString& key)
{
    auto* box = new PanelBox(this, width);
    // The key also names the panel for screen readers until PanelAccessibleName replaces it.
    box->setObjectName(key);
    box->setAccessibleName(key);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    // Every panel has its picture place: a panel may be given a picture later.
    auto* picture = new QLabel(box);
    layout->addWidget(picture);
    auto* label = new PanelLabel(box);
    label->setTextFormat(Qt::PlainText);
    // Lets the label shrink to an ellipsis rather than hold the panel open.
    label->setMinimumWidth(1);
    label->setFullText(text);
    // Stretch 1 gives the label all room left after the picture.
    layout->addWidget(label, 1);
    box->setToolTip(text2);
    box->installEventFilter(this);
    addPermanentWidget(box);
    m_panels.push_back({key, label, box, picture, -1});
    // Shows the picture or hides it; an image of -1 leaves an empty, hidden place.
    PanelIcon(key, image);
    // The panel's 1-based number, as Panel and PanelKey take it.
    return int(m_panels.size());
}

void cStatusBar::PanelAccessibleName(const QString& key, const QString& name)
{
    if (const PanelInfo* p = byKey(key))
        p->box->setAccessibleName(name);
}

int cStatusBar::PanelIcon(const QString& key) const
{
    const PanelInfo* p = byKey(key);
    return p ? p->image : -1;
}

void cStatusBar::PanelIcon(const QString& key, int image)
{
    for (PanelInfo& p : m_panels) {
        if (p.key != key)
            continue;
        p.image = image;
        // A picture needs both an index of 0 or more and an image source; it is drawn at 16 by 16
        // pixels.
        const bool shown = image >= 0 && m_images;
        p.picture->setPixmap(shown ? m_images(image).pixmap(16, 16) : QPixmap());
        p.picture->setVisible(shown);
        return;
    }
}

const cStatusBar::PanelInfo* cStatusBar::byKey(const QString& key) const
{
    for (const PanelInfo& p : m_panels) {
        if (p.key == key)
            return &p;
    }
    return nullptr;
}

QString cStatusBar::PanelText(const QString& key) const
{
    const PanelInfo* p = byKey(key);
    // The cast holds because AddPanel makes every panel's text label a PanelLabel.
    return p ? static_cast<const PanelLabel*>(p->text)->fullText() : QString();
}

void cStatusBar::PanelText(const QString& key, const QString& text, const QString& sentence)
{
    if (const PanelInfo* p = byKey(key))
        static_cast<PanelLabel*>(p->text)->setFullText(text, sentence);
}

QString cStatusBar::PanelKey(int index) const
{
    if (index < 1 || index > int(m_panels.size()))
        return QString();
    return m_panels[size_t(index - 1)].key;
}

QLabel* cStatusBar::Panel(int index) const
{
    if (index < 1 || index > int(m_panels.size()))
        return nullptr;
    return m_panels[size_t(index - 1)].text;
}

bool cStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on a panel box is consumed (true); other events pass to the
    // status bar.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < m_panels.size(); ++i) {
            if (m_panels[i].box == watched) {
                emit PanelClick(int(i + 1));
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}
