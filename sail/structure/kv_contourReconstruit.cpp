#include "sail/structure/kv_contourReconstruit.h"

std::string ReconstruireContourPanneau(const t_ImageBase_canvas&, const std::vector<t_CST_PTS*>&, t_polygone_2d&,
                                       t_polygone_2d&, t_liste_polygone_2d&, t_liste_polygone_2d&) {
  return "notok";
}

void PointProcheAutresTraces(const t_liste_polygone_2d&, int, int, float, int& p_pointProche, int& p_traceProche) {
  p_pointProche = -1;
  p_traceProche = -1;
}

void AjusterContourReconstruit(t_polygone_2d&, const t_polygone_2d&, const t_polygone_2d&,
                               const std::vector<t_CST_PTS*>&) {}

void RepartirSelonLongueurs3d(t_polygone_2d&, const t_polygone_2d&, const std::vector<t_CST_PTS*>&) {}
