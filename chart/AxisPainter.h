// Draws the two shown axes as a chart's layout places them: grid, axis lines, ticks and labels,
// under what the chart shows.
#pragma once

#include "chart/ChartLayout.h"
#include "chart/RectFills.h"

#include <vector>

class QPainter;

// The grid, the ticks and the axis lines, in the order they are drawn.
std::vector<TRectFill> AxisFills(const TChartLayout& layout);
// The labels, which lie clear of the plot rectangle, the ticks and the axis lines.
void DrawAxisLabels(QPainter& painter, const TChartLayout& layout);
// Both, with painter.
void DrawAxes(QPainter& painter, const TChartLayout& layout);
