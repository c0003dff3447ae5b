#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

// A transparent square picture of size pixels, drawn antialiased by draw on a 32 x 32 grid.
QPixmap DrawnPixmap(int size, const std::function<void(QPainter&)>& draw);
