// Sections of the shape: plan views, stream records and the list.

#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_elements_shape.h"

#include <cmath>
#include <string>

// ---------------------------------------------------------------------------
// Section

t_Profil::t_Profil(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : t_courbe_cubik(p_pt1, p_pt2, p_vecDir) {}

// The two cached plan views are not in the list, so the copy never takes the source's polygons; it
// builds its own when they are first asked for.
t_Profil::t_Profil(const t_Profil& p_source)
    : t_courbe_cubik(p_source),
      f_hauteurGu(p_source.f_hauteurGu),
      f_hauteurCh(p_source.f_hauteurCh),
      f_inclinaison(p_source.f_inclinaison),
      f_posVa(p_source.f_posVa),
      f_posC1(p_source.f_posC1),
      f_posC2(p_source.f_posC2) {}

// Takes over only the cubic curve. The heights and the inclination keep their declared defaults
// until the caller sets them, as loadfromStream_pse does right after this call.
t_Profil::t_Profil(const t_courbe_cubik& p_courbe) : t_courbe_cubik(p_courbe) {}

t_Profil::~t_Profil() = default;

// Both plan views are computed from the end points and the depth curve, so they go whenever the
// curve's own caches go. References returned earlier by the two plan-view getters dangle after
// this call.
void t_Profil::invalider_courbe() {
  f_Polygone_vuePlan.reset();
  f_Polygone_vuePlan_ok = false;
  f_polygone_vuePlanNonEclate.reset();
  f_Polygone_vuePlanNonEclate_ok = false;
  t_courbe_cubik::invalider_courbe();
}

// Appends precision() + 1 points, both ends included: with a precision of 4, t takes 0, 0.25, 0.5,
// 0.75 and 1. The precision must be at least 1, since t divides by it. Points are added to what
// p_vue already holds, so callers pass a new list.
void t_Profil::remplirVuePlan(t_liste_vect2& p_vue, const t_vect2& p_E1, const t_vect2& p_E2) const {
  const t_vect2 w = difference2d(p_E1, p_E2);
  const t_vect2 m = perpendiculaire2d(w, false);
  const int n = precision();
  for (int k = 0; k <= n; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(n);
    // The point at t along the chord, moved sideways by the depth there. Unlike k in
    // Polygone_vuePlan, m is not normalised after the call.
    p_vue.Ajouter(somme2d(somme2d(p_E1, multScalaire2d(w, t)), multScalaire2d(m, Creux_a(t))));
  }
}

const t_polygone_2d& t_Profil::Polygone_vuePlanNonEclate() const {
  if (!f_Polygone_vuePlanNonEclate_ok) {
    auto vue = std::make_unique<t_polygone_2d>();
    remplirVuePlan(*vue, vect3VersVect2(Point1()), vect3VersVect2(Point2()));
    // The view is filled in a local and the flag set last, so an exception on the way leaves the
    // cache marked as missing and the next read tries again.
    f_polygone_vuePlanNonEclate = std::move(vue);
    f_Polygone_vuePlanNonEclate_ok = true;
  }
  return *f_polygone_vuePlanNonEclate;
}

const t_liste_vect2& t_Profil::Polygone_vuePlan() const {
  if (!f_Polygone_vuePlan_ok) {
    const t_vect2 E1 = vect3VersVect2(Point1()), E2 = vect3VersVect2(Point2());
    // k is the unit normal of the chord in plan. Each end is moved along it by its own z, which
    // keeps sections at different heights apart in the view: ends at z 2 and 3 move by 2 and 3.
    t_vect2 k = perpendiculaire2d(difference2d(E1, E2), false);
    normerVect2(k);
    auto vue = std::make_unique<t_liste_vect2>();
    remplirVuePlan(*vue, somme2d(E1, multScalaire2d(k, Point1().z)), somme2d(E2, multScalaire2d(k, Point2().z)));
    f_Polygone_vuePlan = std::move(vue);
    f_Polygone_vuePlan_ok = true;
  }
  return *f_Polygone_vuePlan;
}

// ---------------------------------------------------------------------------
// Section records

namespace {

// The fields both records start with.
struct t_enteteSection {
  float hauteurGu = 0.0f;
  float hauteurCh = 0.0f;
  float inclinaison = 0.0f;
};

// The calls follow the order of the fields in the record, so they cannot be rearranged. A record
// without its own leech height takes the luff height just read. The curve kind is read and
// dropped, because the next field starts after it.
t_enteteSection lireEntete(t_lectureCharge& l) {
  t_enteteSection e;
  e.hauteurGu = l.reel("hauteurGu");
  e.hauteurCh = l.present(kDateSectionHauteurCh) ? l.reel("hauteurCh") : e.hauteurGu;
  e.inclinaison = l.present(kDateSectionInclinaison) ? l.reel("inclinaison") : 0.0f;
  // A section is always cubic, whatever kind its record names.
  if (l.present(kDateSectionGenreCourbe)) (void)l.octet("curve kind");
  return e;
}

void verifierExtremites(const t_vect3& p_p1, const t_vect3& p_p2) {
  for (const t_vect3& p : {p_p1, p_p2}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw std::invalid_argument("t_Profil: a section's end point is not finite");
    }
  }
}

}  // namespace

t_lectureCourbe<t_Profil> t_Profil::loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                       const t_vect3& p_p2, const t_chaine8& p_version) {
  // Checked before the first read, so a bad end point throws with the stream still where the
  // caller left it.
  verifierExtremites(p_p1, p_p2);
  return lireCharge<t_Profil>(p_stream, p_version, "section", [&](t_lectureCharge& l) {
    const t_enteteSection e = lireEntete(l);
    auto courbe = t_courbe_cubik::loadfromStream_pse(p_stream, p_p1, p_p2, p_version);
    if (!courbe) {
      // The nested reader counts from the start of the curve record, so the bytes already read
      // here are added: a header ending at 12 and a curve failing at its byte 8 give 20.
      const std::int64_t position = l.position() + courbe.position;
      throw ErreurChargeCourbe("Curve stream error in the section payload at byte " + std::to_string(position) +
                                   ", in its cubic curve: " + courbe.erreur,
                               position);
    }
    std::unique_ptr<t_Profil> profil(new t_Profil(*courbe.courbe));
    profil->f_hauteurGu = e.hauteurGu;
    profil->f_hauteurCh = e.hauteurCh;
    profil->f_inclinaison = e.inclinaison;
    return profil;
  });
}

t_lectureCourbe<t_Profil> t_Profil::loadfromFile_pse(std::istream& p_fichier, const t_vect3& p_p1,
                                                     const t_vect3& p_p2, const t_chaine8& p_version) {
  verifierExtremites(p_p1, p_p2);
  return lireCharge<t_Profil>(p_fichier, p_version, "legacy section", [&](t_lectureCharge& l) {
    const t_enteteSection e = lireEntete(l);
    // Declarators are evaluated from left to right, which keeps the reads in record order. The
    // same calls written as arguments of one function would have no fixed order.
    const float va = l.reel("Va"), po = l.reel("Po"), c1 = l.reel("C1"), c2 = l.reel("C2"), tav = l.reel("Tav"),
                tar = l.reel("Tar");
    // Values for records older than the gate: both factors 1 and mode 0.
    float potav = 1.0f, potar = 1.0f;
    std::int32_t mode = 0;
    if (l.present(kDatePoTavPoTarMode)) {
      potav = l.reel("PoTav");
      potar = l.reel("PoTar");
      mode = l.entier("mode");
    }
    // The curve starts with a null direction and gets its shape from the eight parameters set
    // next.
    auto profil = std::make_unique<t_Profil>(p_p1, p_p2, t_vect3{0, 0, 0});
    profil->set_VaPoC1C2TavTarPotavPotar(va, po, c1, c2, tav, tar, potav, potar);
    profil->SetMode(mode);
    profil->f_hauteurGu = e.hauteurGu;
    profil->f_hauteurCh = e.hauteurCh;
    profil->f_inclinaison = e.inclinaison;
    return profil;
  });
}

// ---------------------------------------------------------------------------
// Section list

t_Sections::t_Sections(const t_Sections& p_sections) {
  // Copies the sections themselves, not the pointers, so editing one list never changes the other.
  f_profils.reserve(p_sections.f_profils.size());
  for (const auto& p : p_sections.f_profils) f_profils.push_back(std::make_unique<t_Profil>(*p));
}

// Gives write access even through a const list. The reference survives insertions and removals of
// other sections, since only the owning pointers move; it ends when its own section is removed.
t_Profil& t_Sections::GetProfil(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("t_Sections: no section at index " + std::to_string(p_indice) + " of " +
                            std::to_string(Count()));
  }
  return *f_profils[static_cast<std::size_t>(p_indice)];
}

// An index equal to Count() appends; a lower one shifts the later sections up by one. Both checks
// come before the insertion, so a refused call leaves the list as it was.
void t_Sections::Ajouter(int i_profil, std::unique_ptr<t_Profil> p_profil) {
  if (!p_profil) throw std::invalid_argument("t_Sections: a null section cannot be added");
  if (i_profil < 0 || i_profil > Count()) {
    throw std::out_of_range("t_Sections: a section cannot be inserted at index " + std::to_string(i_profil) + " of " +
                            std::to_string(Count()));
  }
  f_profils.insert(f_profils.begin() + i_profil, std::move(p_profil));
}

void t_Sections::Supprimer(int i_profil) {
  // An index outside the list is ignored here, whereas GetProfil and Ajouter throw.
  if (i_profil < 0 || i_profil >= Count()) return;
  f_profils.erase(f_profils.begin() + i_profil);
}

void t_Sections::invalider_sections() {
  for (const auto& p : f_profils) p->invalider_courbe();
}

int t_Sections::IndiceSection(float p_hauteurGu) const {
  for (int i = 0; i < Count(); ++i) {
    if (std::fabs(f_profils[static_cast<std::size_t>(i)]->hauteurGu() - p_hauteurGu) < 1e-5f) return i;
  }
  return -1;
}
