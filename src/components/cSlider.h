#pragma once
// A horizontal slider in whole units from 0 to Max. Pressing the thumb raises SlideStart and
// letting it go SlideEnd, so an owner that moves it can leave it alone while it is dragged.

#include <QSlider>

#include <cstdint>

class cSlider : public QSlider {
    Q_OBJECT
public:
    explicit cSlider(QWidget* parent = nullptr);

    int32_t Value() const { return value(); }
    void Value(int32_t value) { setValue(value); }
    int32_t Max() const { return maximum(); }
    void Max(int32_t max) { setMaximum(max); }

signals:
    void SlideStart();
    void SlideEnd();
};
