#pragma once

#include <QString>

// The fixed texts of the demo agent's answers.
namespace kernel::demo {

// Headings, emphasis, lists, a table, code, a quote and math in the four delimiter forms plus
// one bare-LaTeX paragraph.
[[nodiscard]] QString markdownTour();
// An answer carrying an ECharts chart as a fenced visual package.
[[nodiscard]] QString chartAnswer();
// A visual package (JSON text) for a tool result.
[[nodiscard]] QString toolChartPackage();
// A long answer, for trying cancel.
[[nodiscard]] QString longAnswer();
// The fixed answer of "/bench-stream", about 50 KB: sections of prose, lists, tables, code and
// math. The same text on every run.
[[nodiscard]] QString benchAnswer();

} // namespace kernel::demo
