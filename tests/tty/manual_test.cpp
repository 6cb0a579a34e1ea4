// The user guide in Portuguese (man/pt_BR/kolven.1) against the English manual page (kolven.1):
// the same sections in the same order, and in each section the same entries (.TP and .IP items),
// each with the same heading (the screen, the option, the status), the same numbers in the same
// order (columns, codes, statuses, counts) and the same example blocks, byte for byte. A screen,
// column or status added to one page and not to the other shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/tty/sample.hpp"

namespace fs = std::filesystem;

namespace kolven::testing {
namespace {

const fs::path kEnglish = fs::path(KOLVEN_SOURCE_DIR) / "kolven.1";
const fs::path kPortuguese = fs::path(KOLVEN_SOURCE_DIR) / "man" / "pt_BR" / "kolven.1";

struct Entry {
  std::string heading;                           // the bold word after .TP
  std::vector<std::string> numbers;              // of the text, examples aside
  std::vector<std::string> bold;                 // the first word of each .B and .BR line
  std::vector<std::vector<std::string>> blocks;  // the example blocks (.nf to .fi)
};

struct Section {
  std::string title;
  std::vector<Entry> entries;  // the text before the first item, then one per item
};

// The first argument of a request line (".B word ..." or ".BR "two words" ...").
std::string first_argument(const std::string& line) {
  const std::size_t begin = line.find(' ');
  if (begin == std::string::npos) return "";
  if (line[begin + 1] == '"') {
    const std::size_t end = line.find('"', begin + 2);
    return line.substr(begin + 2, end == std::string::npos ? end : end - begin - 2);
  }
  const std::size_t end = line.find(' ', begin + 1);
  return line.substr(begin + 1, end == std::string::npos ? end : end - begin - 1);
}

std::string without_escapes(std::string s) {
  for (const char* escape : {"\\(bu", "\\(lq", "\\(rq"})
    for (std::size_t p; (p = s.find(escape)) != std::string::npos;) s.erase(p, 4);
  for (std::size_t p; (p = s.find("\\-")) != std::string::npos;) s.erase(p, 1);
  return s;
}

// The runs of digits of a line, in order.
void add_numbers(const std::string& line, std::vector<std::string>& numbers) {
  const std::string text = without_escapes(line);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j > i) numbers.push_back(text.substr(i, j - i));
    i = j > i ? j : i + 1;
  }
}

std::vector<Section> sections_of(const fs::path& page) {
  std::vector<Section> sections;
  bool in_block = false;
  bool heading_next = false;
  for (const std::string& line : lines_of(read_file(page))) {
    if (line.rfind(".SH ", 0) == 0) {
      std::string title = line.substr(4);
      if (title.size() >= 2 && title.front() == '"') title = title.substr(1, title.size() - 2);
      sections.push_back({title, {Entry{}}});
      continue;
    }
    if (sections.empty()) continue;
    std::vector<Entry>& entries = sections.back().entries;
    if (line.rfind(".nf", 0) == 0) {
      in_block = true;
      entries.back().blocks.emplace_back();
    } else if (line.rfind(".fi", 0) == 0) {
      in_block = false;
    } else if (in_block) {
      entries.back().blocks.back().push_back(line);
    } else if (line.rfind(".TP", 0) == 0 || line.rfind(".IP", 0) == 0) {
      entries.emplace_back();
      heading_next = line.rfind(".TP", 0) == 0;
      add_numbers(line, entries.back().numbers);  // the tag of a numbered item
    } else {
      Entry& e = entries.back();
      const bool bold = line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0;
      if (bold) e.bold.push_back(without_escapes(first_argument(line)));
      if (heading_next && bold) e.heading = e.bold.back();
      heading_next = false;
      add_numbers(line, e.numbers);
    }
  }
  return sections;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::vector<std::string> titles(const std::vector<Section>& sections) {
  std::vector<std::string> out;
  for (const Section& s : sections) out.push_back(s.title);
  return out;
}

std::vector<std::string> headings(const Section& section) {
  std::vector<std::string> out;
  for (const Entry& e : section.entries)
    if (!e.heading.empty()) out.push_back(e.heading);
  return out;
}

// The sections that must stand at the same place in both pages, with their two titles.
const std::pair<const char*, const char*> kSameSections[] = {
    {"SYNOPSIS", "SINOPSE"},
    {"OPTIONS", "OPCOES"},
    {"SCREENS", "TELAS"},
    {"DATA FILE", "ARQUIVO DE DADOS"},
    {"EXIT STATUS", "ESTADO DE SAIDA"},
    {"SEE ALSO", "VEJA TAMBEM"},
};

const Section* find(const std::vector<Section>& sections, const std::string& title) {
  for (const Section& s : sections)
    if (s.title == title) return &s;
  return nullptr;
}

TEST(PortugueseGuide, HasTheSectionsOfTheEnglishPageInTheirOrder) {
  const std::vector<Section> en = sections_of(kEnglish);
  const std::vector<Section> pt = sections_of(kPortuguese);
  ASSERT_EQ(en.size(), pt.size()) << "English: " << joined(titles(en))
                                  << "\nPortuguese: " << joined(titles(pt));
  for (const auto& [english, portuguese] : kSameSections) {
    std::size_t at = 0;
    while (at < en.size() && en[at].title != english) ++at;
    ASSERT_LT(at, en.size()) << "kolven.1 has no section " << english;
    EXPECT_EQ(portuguese, pt[at].title) << "in the place of " << english;
  }
  for (std::size_t i = 0; i < en.size(); ++i)
    EXPECT_EQ(en[i].entries.size(), pt[i].entries.size())
        << "items of " << en[i].title << " / " << pt[i].title;
}

TEST(PortugueseGuide, NamesTheScreensAndStatusesOfTheEnglishPage) {
  const std::vector<Section> en = sections_of(kEnglish);
  const std::vector<Section> pt = sections_of(kPortuguese);
  const Section* screens_en = find(en, "SCREENS");
  const Section* screens_pt = find(pt, "TELAS");
  const Section* statuses_en = find(en, "EXIT STATUS");
  const Section* statuses_pt = find(pt, "ESTADO DE SAIDA");
  ASSERT_TRUE(screens_en && screens_pt && statuses_en && statuses_pt);

  // The screens by the headings the program shows, the statuses by their numbers.
  EXPECT_GE(headings(*screens_en).size(), 10u);
  EXPECT_EQ(headings(*screens_en), headings(*screens_pt));
  EXPECT_GE(headings(*statuses_en).size(), 11u);
  EXPECT_EQ(headings(*statuses_en), headings(*statuses_pt));
  // The labels of the data file's records.
  const Section* data_en = find(en, "DATA FILE");
  const Section* data_pt = find(pt, "ARQUIVO DE DADOS");
  ASSERT_TRUE(data_en && data_pt);
  ASSERT_EQ(data_en->entries.size(), data_pt->entries.size());
  for (std::size_t i = 0; i < data_en->entries.size(); ++i)
    EXPECT_EQ(joined(data_en->entries[i].bold), joined(data_pt->entries[i].bold))
        << "item " << i << " of the data file";
}

TEST(PortugueseGuide, EveryItemHasTheColumnsNumbersAndExamplesOfItsEnglishItem) {
  const std::vector<Section> en = sections_of(kEnglish);
  const std::vector<Section> pt = sections_of(kPortuguese);
  ASSERT_EQ(en.size(), pt.size());
  std::size_t compared = 0;
  for (std::size_t s = 0; s < en.size(); ++s) {
    const std::size_t n = std::min(en[s].entries.size(), pt[s].entries.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Entry& a = en[s].entries[i];
      const Entry& b = pt[s].entries[i];
      SCOPED_TRACE(en[s].title + " / " + pt[s].title + ", item " + std::to_string(i) +
                   (a.heading.empty() ? "" : " (" + a.heading + ")"));
      EXPECT_EQ(joined(a.numbers), joined(b.numbers));
      EXPECT_EQ(a.blocks, b.blocks);
      ++compared;
    }
  }
  EXPECT_GE(compared, 40u);
}

TEST(PortugueseGuide, CarriesTheVersionOfTheProgramLikeTheEnglishPage) {
  for (const fs::path& page : {kEnglish, kPortuguese}) {
    const std::string title = lines_of(read_file(page)).at(0);
    EXPECT_NE(std::string::npos, title.find("\"KOLVEN " + project_version() + "\""))
        << page << ": " << title;
  }
}

TEST(PortugueseGuide, IsPlainAscii) {
  const std::string page = read_file(kPortuguese);
  std::size_t line = 1;
  for (const char c : page) {
    if (c == '\n') {
      ++line;
      continue;
    }
    EXPECT_TRUE(c >= ' ' && c <= '~')
        << "line " << line << " holds the byte " << visible(std::string(1, c));
  }
}

}  // namespace
}  // namespace kolven::testing
