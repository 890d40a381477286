// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {
class DataView;
}

namespace filter {

// The multi-condition filter of a list: opens the dialog w_filter over
// `view`, the list's data view, and waits until it has closed.
//
// The dialog works on `view` itself. While it is open, `view` holds all its
// rows unfiltered with its redraw off, so that its picture stays as it was.
// When it closes, `view` is given the resulting filter, filtered and
// redrawn: the conditions built with 确定, no filter after 恢复, and after 取消
// or the title bar's close box the filter it had before. The filter lasts
// across later retrieves of `view`, and the next opening shows its
// conditions again.
//
// Returns the readable form of the conditions applied with 确定
// ("商品名称 等于 可乐 且 时间 大于等于 2011-03-01"), "" otherwise.
QString openFilterDialog(vr::DataView *view);

} // namespace filter
