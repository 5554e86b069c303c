// The records of the string-sail scripts, their list and the fibre mix
// (the tables in qb_StringSail.h). One walk over the items serves the reader
// and the writer, so that both keep one order.
#include "seams/scripts/qb_StringSail.h"

#include "seams/scripts/FluxScripts.h"
#include "surface/blocks/kv_fourreauFlux.h"

#include <algorithm>
#include <string>

namespace {

using t_lecteur = lecture_bloc::t_lecteur<ErreurStringSail>;
using lecture_bloc::kTailleChaine255;

// Fewest bytes a script takes (reference points, three counts, the passes),
// and a fibre of a mix (name and denier).
constexpr std::int64_t kTailleMinScript = 12 * 4 + 4 + 4 + 2 * 4;
// The spacing is left out because the last fibre stores none; counting it would overstate the size
// of a mix with a single fibre.
constexpr std::int64_t kTailleMinFibre = kTailleChaine255 + 4;

constexpr std::string_view kQuoi = "string-sail script";

bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurStringSail>(p_date, p_version, kQuoi);
}

// Offers the same method names as t_ecriture, so the templates of t_fluxStringSail can drive
// either one. A method added for a new item is needed in both, with the same order of values.
struct t_lecture : flux_scripts::t_lecture<ErreurStringSail> {
  std::int64_t passesLues = 0;  // by the scripts read so far in this record

  void passes(std::int32_t& x) {
    x = l.entier("the passes laid");
    // A negative count adds nothing, so it cannot lower the sum and make room for more passes. The
    // sum is 64-bit, so adding 32-bit counts does not overflow before the limit is tested.
    passesLues += std::max(0, x);
    if (passesLues > kNbPassesReelMax) {
      l.refuserChamp(std::to_string(passesLues) + " passes laid are more than the " +
                     std::to_string(kNbPassesReelMax) + " a sail holds");
    }
  }
  void courbesForme(t_liste_RefCurveStringSailScript& x, bool p_extensions) {
    x.vider();
    // The second argument is the size of one curve: two 4-byte integers make 8, and the two
    // extensions with their units add four more values, 24 in all. Without extensions, those four
    // fields keep the values of a new t_RefCurveStringSailScript.
    const std::int32_t m = l.compte("the shape curve count", p_extensions ? 24 : 8);
    for (std::int32_t i = 0; i < m; ++i) {
      t_RefCurveStringSailScript c;
      c.RefObjectType = l.entier("a shape curve's type");
      c.RefObjectId = l.entier("a shape curve's object");
      if (p_extensions) {
        c.CurveExtStart = l.reel("a shape curve's start extension");
        c.CurveExtEnd = l.reel("a shape curve's end extension");
        c.CurveExtStartUnit = l.entier("a shape curve's start extension unit");
        c.CurveExtEndUnit = l.entier("a shape curve's end extension unit");
      }
      x.ajouter(c);
    }
  }
  void points(t_liste_vect2& x, const char* p_champ) {
    x.vider();
    // A point takes 8 bytes, two 4-byte reals, with x stored before y.
    const std::int32_t k = l.compte(p_champ, 8);
    for (std::int32_t i = 0; i < k; ++i) {
      const float px = l.reel("a density point");
      x.Ajouter({px, l.reel("a density point")});
    }
  }
  // Positions are not stored: curve i of c lies at i / (c - 1), a single
  // curve at 0 (the even spacing is undefined there).
  void courbesDensite(t_liste_polygone_2d& x, t_liste_reels& p_positions) {
    x.vider();
    p_positions.vider();
    // The minimum is 4 bytes a curve because an empty curve still stores its own point count.
    const std::int32_t c = l.compte("the density curve count", 4);
    for (std::int32_t i = 0; i < c; ++i) {
      auto courbe = std::make_unique<t_polygone_2d>();
      points(*courbe, "the density curve's point count");
      x.Ajouter(std::move(courbe));
      // The casts come before the division, since an integer division would send every curve but
      // the last to 0. With c = 3 the positions are 0, 0.5 and 1.
      p_positions.Ajouter(c > 1 ? static_cast<float>(i) / static_cast<float>(c - 1) : 0.0f);
    }
  }
  // Appends to the three lists without clearing them, so viderFibres must run first, as mix does.
  // The stored order is name, denier, spacing for each fibre, and the last one has no spacing: 3
  // fibres carry 2 spacings.
  void fibres(std::vector<std::string>& p_noms, t_liste_reels& p_deniers, t_liste_reels& p_espaces) {
    const std::int32_t n = l.compte("the fibre count", kTailleMinFibre);
    for (std::int32_t i = 0; i < n; ++i) {
      p_noms.push_back(l.chaine255("a fibre name"));
      p_deniers.Ajouter(l.reel("a fibre denier"));
      if (i < n - 1) p_espaces.Ajouter(l.reel("a fibre spacing"));
    }
  }
  void viderFibres(std::vector<std::string>& p_noms, t_liste_reels& p_deniers, t_liste_reels& p_espaces) {
    p_noms.clear();
    p_deniers.vider();
    p_espaces.vider();
  }
};

// Items the reader gates before the multi-density curves are written
// whatever the tag (ligneAncienne).
struct t_ecriture : flux_scripts::t_ecriture<ErreurStringSail> {
  void passes(std::int32_t x) { entier(x, ""); }
  // The flag must match the one the reader derives from the same version, since it changes the
  // size of each curve and nothing in the record marks which form was used.
  void courbesForme(const t_liste_RefCurveStringSailScript& x, bool p_extensions) {
    entier(x.Count(), "");
    for (int i = 0; i < x.Count(); ++i) {
      const t_RefCurveStringSailScript c = x.GetRefCurve(i);
      entier(c.RefObjectType, "");
      entier(c.RefObjectId, "");
      if (p_extensions) {
        reel(c.CurveExtStart, "");
        reel(c.CurveExtEnd, "");
        entier(c.CurveExtStartUnit, "");
        entier(c.CurveExtEndUnit, "");
      }
    }
  }
  void points(const t_liste_vect2& x, const char*) {
    entier(x.Count(), "");
    for (const t_vect2& p : x) {
      reel(p.x, "");
      reel(p.y, "");
    }
  }
  // The positions are not written, because the reader derives them from the curve count alone.
  // Curves placed unevenly therefore come back evenly spaced.
  void courbesDensite(const t_liste_polygone_2d& x, const t_liste_reels&) {
    entier(x.Count(), "");
    for (int i = 0; i < x.Count(); ++i) points(x.GET_element(i), "");
  }
  // The names set the fibre count, so p_deniers must hold at least as many entries and p_espaces
  // at least one fewer.
  void fibres(const std::vector<std::string>& p_noms, const t_liste_reels& p_deniers,
              const t_liste_reels& p_espaces) {
    const int n = static_cast<int>(p_noms.size());
    entier(n, "");
    for (int i = 0; i < n; ++i) {
      texte(p_noms[static_cast<std::size_t>(i)], "");
      reel(p_deniers[i], "");
      if (i < n - 1) reel(p_espaces[i], "");
    }
  }
  // Does nothing, because mix makes this call for both directions and a mix being written must
  // keep its fibres.
  void viderFibres(const std::vector<std::string>&, const t_liste_reels&, const t_liste_reels&) {}
};

// P is const when writing and mutable when reading. The three integers take 12 bytes, which is the
// 12 * 4 for four points in kTailleMinScript.
template <class Io, class P>
void pointReference(Io& io, P& p) {
  io.entier(p.RefObjetType, "a reference point's type");
  io.entier(p.RefObjectId, "a reference point's object");
  io.entier(p.PointIdOnRefObject, "a reference point's index");
}

void envoyer(std::ostream& p_stream, const std::string& p_octets) {
  // A stream that has already failed skips the write, and the test below then reports it along
  // with a failure of the write itself.
  if (p_stream) p_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  if (!p_stream) throw ErreurStringSail("string-sail record write error", -1);
}

// The writer writes items 6 to 8a whatever the tag: for a tag whose reader
// leaves them out, the record would not read back.
void exigerEcrivable(const t_chaine8& p_version) {
  if (!present(kDateStringSailDenier, p_version)) {
    throw ErreurStringSail("a string-sail script cannot be written for the version " + p_version.texte() +
                               ", dated 16/01/2007 or earlier: its reader would take the wrong bytes",
                           -1);
  }
}

}  // namespace

// The order of the calls in these templates is the layout of the record. Each runs with a
// t_lecture or a t_ecriture, so moving a call changes reading and writing together, and records
// stored earlier would no longer read.
struct t_fluxStringSail {
  // M is t_FibreList or const t_FibreList.
  template <class Io, class M>
  static void mix(Io& io, M& m) {
    // A version without the name or the comment sets no default, so on reading the mix keeps the
    // text it had before.
    if (io.ligne(kDateFibreListIdent)) io.texte(m.f_identMix, "the mix name");
    if (io.ligne(kDateFibreListComment)) io.texte(m.f_commentMix, "the mix comment");
    // Cleared outside the version test, so that reading a version without fibres ends with an
    // empty mix rather than with the old fibres.
    io.viderFibres(m.f_listeFibreName, m.f_listeFibreDenier, m.f_listeSpaceBetweenFibre);
    if (io.ligne(kDateFibreListFibres)) io.fibres(m.f_listeFibreName, m.f_listeFibreDenier, m.f_listeSpaceBetweenFibre);
  }

  // S is t_ScriptStringSail or const t_ScriptStringSail.
  template <class Io, class S>
  static void script(Io& io, S& s) {
    pointReference(io, s.f_StartPointA);
    pointReference(io, s.f_StartPointB);
    pointReference(io, s.f_EndPointA);
    pointReference(io, s.f_EndPointB);
    io.courbesForme(s.liste_RefCurveStringSailScript(), io.ligne(kDateStringSailExtensions));
    io.points(s.densityCurve(), "the density point count");
    // There is no default branch here: when the version lacks these items, a script being read
    // keeps its density curves and its flag as they were.
    if (io.ligne(kDateStringSailMultiDensite)) {
      io.courbesDensite(s.densityCurves(), s.densityCurvesPos());
      io.booleen(s.f_MultiDensityCurvesMode, "the multi-density flag");
    }
    io.passes(s.f_NbPassesReel);
    io.entier(s.f_NbPassesRepresentation, "the passes drawn");
    // When writing, ligneAncienne holds whatever the tag, so the else branches below matter only
    // to the reader. They reset each absent setting, because the script being read may start as a
    // copy of one with other values.
    if (io.ligneAncienne(kDateStringSailFibre)) {
      io.entier(s.f_FiberColor, "the fibre colour");
      io.texte(s.f_FiberName, "the fibre name");
      io.entier(s.f_FiberId, "the fibre id");
      if (io.ligneAncienne(kDateStringSailTete)) {
        tete(io, s);
      } else {
        // Before the head settings.
        io.defaut(s.f_MinimumWidth, 0.0f);
        io.defaut(s.f_Identificateur, std::string());
        io.defaut(s.f_Head_NbFibers, 1);
        io.defaut(s.f_Head_FixedSpaceBetweenFibers, true);
        io.defaut(s.f_Head_SpaceBetweenFibers, 0.0f);
        io.defaut(s.f_IncludePathAtBeginningOfGroup, true);
        io.defaut(s.f_IncludePathAtEndOfGroup, true);
        io.defaut(s.f_FiberDenier, 0.0f);
        io.defaut(s.f_GeodesikFibrePasses, false);
        io.defaut(s.f_AllowFibreOutsideOutline, true);
        io.defaut(s.f_IsConstructionLine, false);
        io.defaut(s.f_UseShapeCurvesLimitedToZoneOutline, false);
        io.defaut(s.f_EquivalentModulus, 0.0f);
      }
    }
    // The mix closes the script and is visited for every version, even when the fibre and head
    // items above are absent.
    mix(io, s.FibreList());
  }

  // Items 7 to 13.
  template <class Io, class S>
  static void tete(Io& io, S& s) {
    io.reel(s.f_MinimumWidth, "the minimum width");
    io.texte(s.f_Identificateur, "the script name");
    io.entier(s.f_Head_NbFibers, "the head's fibre count");
    io.booleen(s.f_Head_FixedSpaceBetweenFibers, "the head's fixed spacing flag");
    io.reel(s.f_Head_SpaceBetweenFibers, "the head's spacing");
    // The tests are nested because the denier follows the two pass flags in the record and is
    // looked for only once they are present. The else branches cover both cases, so the denier is
    // reset in either.
    if (io.ligneAncienne(kDateStringSailInclusions)) {
      io.booleen(s.f_IncludePathAtBeginningOfGroup, "the first pass flag");
      io.booleen(s.f_IncludePathAtEndOfGroup, "the last pass flag");
      if (io.ligneAncienne(kDateStringSailDenier)) {
        io.reel(s.f_FiberDenier, "the fibre denier");
      } else {
        io.defaut(s.f_FiberDenier, 0.0f);
      }
    } else {
      io.defaut(s.f_IncludePathAtBeginningOfGroup, true);
      io.defaut(s.f_IncludePathAtEndOfGroup, true);
      io.defaut(s.f_FiberDenier, 0.0f);
    }
    optionnel(io, kDateStringSailGeodesique, s.f_GeodesikFibrePasses, false, "the geodesic flag");
    // Older files let fibres run outside the outline.
    optionnel(io, kDateStringSailHorsContour, s.f_AllowFibreOutsideOutline, true, "the outside-outline flag");
    optionnel(io, kDateStringSailConstruction, s.f_IsConstructionLine, false, "the construction-line flag");
    optionnel(io, kDateStringSailLimiteContour, s.f_UseShapeCurvesLimitedToZoneOutline, false,
              "the limited shape curves flag");
    // Written out here because optionnel handles flags only: it reads through booleen, and this
    // item is a real.
    if (io.ligne(kDateStringSailModule)) {
      io.reel(s.f_EquivalentModulus, "the equivalent modulus");
    } else {
      io.defaut(s.f_EquivalentModulus, 0.0f);
    }
  }

  template <class Io, class B>
  static void optionnel(Io& io, std::string_view p_date, B& x, bool p_defaut, const char* p_champ) {
    if (io.ligne(p_date)) {
      io.booleen(x, p_champ);
    } else {
      io.defaut(x, p_defaut);
    }
  }
};

// ---------------------------------------------------------------------------
// Fibre mix

void t_FibreList::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  std::string o;
  t_ecriture io{{o, p_version, kQuoi}};
  t_fluxStringSail::mix(io, *this);
  envoyer(p_stream, o);
}

void t_FibreList::Lire_Stream(std::istream& p_stream, const t_chaine8& p_version) {
  // Reads into a copy, which replaces this mix only once the whole record has been read; an
  // exception leaves the mix untouched. Starting from *this also carries over the items that the
  // version does not hold.
  t_FibreList lu = lecture_bloc::lireEnregistrement<ErreurStringSail>(p_stream, "Fibre mix", [&](t_lecteur& l) {
    t_FibreList m = *this;
    t_lecture io{{l, p_version, kQuoi}};
    t_fluxStringSail::mix(io, m);
    return m;
  });
  *this = std::move(lu);
}

// ---------------------------------------------------------------------------
// Script and list

void t_ScriptStringSail::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // Runs before any byte is built, so a refused version leaves the stream as it was.
  exigerEcrivable(p_version);
  std::string o;
  t_ecriture io{{o, p_version, kQuoi}};
  t_fluxStringSail::script(io, *this);
  envoyer(p_stream, o);
}

void t_ScriptStringSail::Lire_Stream(std::istream& p_stream, const t_chaine8& p_version) {
  const auto lireScript = [&](t_lecteur& l) {
    // Starts from a copy of this script, so items without a default in the version read keep their
    // present values.
    auto s = std::make_unique<t_ScriptStringSail>(*this);
    t_lecture io{{l, p_version, kQuoi}};
    t_fluxStringSail::script(io, *s);
    return s;
  };
  const auto lu = lecture_bloc::lireEnregistrement<ErreurStringSail>(p_stream, "String-sail script", lireScript);
  // Reached only when the read has succeeded, so a bad record does not leave the script half
  // changed.
  CopierValeursDe(*lu);
}

void t_liste_ScriptStringSail::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // For a version without the list nothing is written, not even a count, and Lire_Stream likewise
  // takes no bytes. The test comes before exigerEcrivable, so such a version is skipped rather
  // than refused.
  if (!present(kDateListeStringSail, p_version)) return;
  exigerEcrivable(p_version);
  std::string o;
  t_ecriture io{{o, p_version, kQuoi}};
  io.entier(Count(), "");
  for (const t_ScriptStringSail* s : f_scripts) t_fluxStringSail::script(io, *s);
  envoyer(p_stream, o);
}

void t_liste_ScriptStringSail::Lire_Stream(std::istream& p_stream, const t_chaine8& p_version) {
  // Reading creates scripts that the list must own, so a list of mere references is refused before
  // the stream is touched.
  if (f_sorte != t_sorte::possede) throw std::logic_error("A list of string-sail script references cannot be read");
  // The list keeps its present scripts when the version stores none.
  if (!present(kDateListeStringSail, p_version)) return;
  const auto lireListe = [&](t_lecteur& l) {
    t_liste_ScriptStringSail liste;
    const std::int32_t n = l.compte("the script count", kTailleMinScript);
    // One reader serves the whole list, so passesLues adds up over all scripts and the limit
    // applies to their total. A reader made inside the loop would apply it to each script alone.
    t_lecture io{{l, p_version, kQuoi}};
    for (std::int32_t i = 0; i < n; ++i) {
      // Each script starts from its default values, not from an older script as in
      // t_ScriptStringSail::Lire_Stream, so items the version lacks keep those defaults.
      auto s = std::make_unique<t_ScriptStringSail>();
      t_fluxStringSail::script(io, *s);
      liste.ajouter(std::move(s));
    }
    return liste;
  };
  // The present scripts are replaced only after the complete list has been read, so an exception
  // on a later script loses none of them.
  t_liste_ScriptStringSail lue =
      lecture_bloc::lireEnregistrement<ErreurStringSail>(p_stream, "String-sail script list", lireListe);
  *this = std::move(lue);
}
