#pragma once
// Marks a build (or a placement) under way for the guard's life: a
// reference that leads back to the element while it builds finds the flag
// set and does not start it again without end. Cleared on every way out.
class t_gardeConstruction {
 public:
  explicit t_gardeConstruction(bool& p_enCours) : f_enCours(p_enCours) { f_enCours = true; }
  ~t_gardeConstruction() { f_enCours = false; }
  t_gardeConstruction(const t_gardeConstruction&) = delete;
  t_gardeConstruction& operator=(const t_gardeConstruction&) = delete;

 private:
  bool& f_enCours;
};
