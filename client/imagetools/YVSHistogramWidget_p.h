#ifndef YVSHISTOGRAMWIDGET_P_H
#define YVSHISTOGRAMWIDGET_P_H

// What the histogram window's source files share: its table's channel rows.
namespace HistogramWidgetPrivate {

const int kRows = 7;
const char* const kRowNames[kRows] = {"Grey", "Red", "Green", "Blue", "Y", "U", "V"};

} // namespace HistogramWidgetPrivate

#endif // YVSHISTOGRAMWIDGET_P_H
