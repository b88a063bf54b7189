// Builders of small chart parts for the chart tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace docx::read::test {

// A c:numCache (or another cache element) with ptCount and the given point texts in order.
inline std::string cache(const std::vector<std::string>& points, std::string_view element = "c:numCache",
                         std::string_view format = "") {
  std::string s = "<" + std::string(element) + ">";
  if (!format.empty()) s += "<c:formatCode>" + std::string(format) + "</c:formatCode>";
  s += "<c:ptCount val=\"" + std::to_string(points.size()) + "\"/>";
  for (std::size_t i = 0; i < points.size(); ++i)
    s += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + points[i] + "</c:v></c:pt>";
  return s + "</" + std::string(element) + ">";
}

// A series named `name` with numeric values; `extra` goes inside c:ser.
inline std::string ser(std::string_view name, const std::vector<std::string>& values,
                       std::string_view extra = "", std::string_view value_element = "c:val") {
  std::string s = "<c:ser>";
  if (!name.empty()) s += "<c:tx><c:strRef><c:strCache><c:pt idx=\"0\"><c:v>" + std::string(name) + "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
  s += std::string(extra);
  s += "<" + std::string(value_element) + "><c:numRef>" + cache(values) + "</c:numRef></" +
       std::string(value_element) + ">";
  return s + "</c:ser>";
}

inline std::string categories(const std::vector<std::string>& labels) {
  return "<c:cat><c:strRef>" + cache(labels, "c:strCache") + "</c:strRef></c:cat>";
}

// A chart part: `plot` inside c:plotArea, `chart` inside c:chart, `root` inside c:chartSpace.
inline std::string chart_part(std::string_view plot, std::string_view chart = "", std::string_view root = "") {
  return "<c:chartSpace>" + std::string(root) + "<c:chart>" + std::string(chart) + "<c:plotArea>" +
         std::string(plot) + "</c:plotArea></c:chart></c:chartSpace>";
}

}  // namespace docx::read::test
