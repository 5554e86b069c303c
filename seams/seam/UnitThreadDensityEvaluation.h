#pragma once
// Yarn-density measuring tools, as far as the zone tree needs them now: the
// owning list a zone keeps. The tools' curves, record and preset
// placements come with the yarn-density issue.

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class t_toolDPICounter {
 public:
  virtual ~t_toolDPICounter() = default;
};

class t_listeTools {
 public:
  t_listeTools() = default;
  // copie: a copy of every tool, in order.
  t_listeTools(const t_listeTools& p_source) {
    for (const auto& t : p_source.f_tools) f_tools.push_back(std::make_unique<t_toolDPICounter>(*t));
  }
  t_listeTools& operator=(const t_listeTools&) = delete;
  t_listeTools(t_listeTools&&) noexcept = default;
  t_listeTools& operator=(t_listeTools&&) noexcept = default;

  int Count() const { return static_cast<int>(f_tools.size()); }
  void ajouter(std::unique_ptr<t_toolDPICounter> p_tool) { f_tools.push_back(std::move(p_tool)); }
  void vider() {
    while (!f_tools.empty()) f_tools.pop_back();
  }

 private:
  std::vector<std::unique_ptr<t_toolDPICounter>> f_tools;
};
