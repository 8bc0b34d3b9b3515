#pragma once
// The picture beside the code blocks of the post editor: where the points A to G of a cut lie.
// The wire comes along the dotted line from A, rises from B to the contour, cuts it counter-
// clockwise from C round to D and E where the approach meets it, goes back to F below E and
// leaves to G; with the ESC option it leaves from D (the red arrow).
#include <QWidget>

class TCutPostPicture : public QWidget {
public:
    explicit TCutPostPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 280}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
