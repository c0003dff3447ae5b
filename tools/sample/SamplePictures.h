#pragma once

#include <QImage>
#include <QString>

// The two pictures of the sample database, drawn here: a calendar sheet and a school
// building, 400 x 300 pixels, without text so that every machine draws the same.
namespace SamplePictures {

QImage calendarSheet();
QImage schoolBuilding();

// Writes the picture as JPEG; false when it could not be written.
bool saveJpeg(const QImage& image, const QString& fileName);

} // namespace SamplePictures
