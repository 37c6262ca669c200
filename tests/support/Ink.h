#pragma once

#include <QImage>
#include <QRect>

// Bounding box of the dark (text) pixels inside an area of the image; empty when there are none.
inline QRect ink(const QImage& image, const QRect& area) {
    QRect box;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}
