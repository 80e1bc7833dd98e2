/*
 * Builds the circuit geometry the tools work with. A source track comes either from CSV files (a
 * centre line with edge widths and, for some tracks, a racing line) or from a hand-laid outline
 * traced in longitude and latitude. The hand-laid outline is converted to metres, corner-cut,
 * smoothed, scaled to the lap length and eased until no bend is tighter than the road allows.
 * place_track resamples either kind every 5 m and turns and moves it so that its first point sits
 * on the start/finish line and the lap crosses the line at right angles. It then turns the racing
 * line into lateral offsets, or estimates one, and adds heights. check_track reports places where
 * the result would upset lap timing, pit lanes or the road's edges.
 */
#include "track_layouts.h"
#include "c_numbers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace tarvex::tools {

namespace {

// ---------------------------------------------------------------------------------------------
// Hand-laid circuits. The control points below were traced (longitude, latitude) from the
// circuit outlines of the f1-circuits collection by Tomislav Bacinger (MIT licence) and are
// adjusted in hand_laid_track to the layouts of 2000; the result is scaled to the 2000 lap length.
// ---------------------------------------------------------------------------------------------

constexpr double imola_outline[][2] = {
    {11.716701, 44.344056}, {11.716291, 44.344060}, {11.713733, 44.344453}, {11.712820, 44.344522},
    {11.712288, 44.344526}, {11.709619, 44.344355}, {11.708308, 44.344133}, {11.708145, 44.344056},
    {11.708067, 44.343987}, {11.708044, 44.343923}, {11.707948, 44.343624}, {11.707877, 44.343529},
    {11.707714, 44.343448}, {11.706508, 44.343009}, {11.706328, 44.342865}, {11.704382, 44.339415},
    {11.704359, 44.339323}, {11.704362, 44.339211}, {11.704568, 44.338675}, {11.704568, 44.338590},
    {11.704501, 44.338486}, {11.704426, 44.338415}, {11.702122, 44.337005}, {11.702056, 44.336924},
    {11.702032, 44.336828}, {11.702061, 44.336725}, {11.702146, 44.336602}, {11.702256, 44.336535},
    {11.702381, 44.336508}, {11.702573, 44.336510}, {11.706288, 44.336855}, {11.706711, 44.336876},
    {11.707336, 44.336851}, {11.707789, 44.336804}, {11.708406, 44.336720}, {11.709039, 44.336637},
    {11.709367, 44.336591}, {11.709574, 44.336621}, {11.709731, 44.336677}, {11.709934, 44.336818},
    {11.710138, 44.337082}, {11.710451, 44.337641}, {11.710524, 44.337886}, {11.710547, 44.338164},
    {11.710486, 44.338447}, {11.710033, 44.339981}, {11.710039, 44.340077}, {11.710103, 44.340187},
    {11.710367, 44.340484}, {11.710712, 44.340868}, {11.710813, 44.340905}, {11.710947, 44.340915},
    {11.711040, 44.340886}, {11.711551, 44.340739}, {11.711708, 44.340724}, {11.717065, 44.340749},
    {11.717134, 44.340728}, {11.717201, 44.340614}, {11.717251, 44.340514}, {11.717309, 44.340489},
    {11.717422, 44.340487}, {11.719561, 44.341117}, {11.719831, 44.341225}, {11.720722, 44.341665},
    {11.721232, 44.341997}, {11.721726, 44.342352}, {11.722932, 44.343198}, {11.723176, 44.343322},
    {11.723441, 44.343415}, {11.725019, 44.343916}, {11.725138, 44.343999}, {11.725155, 44.344130},
    {11.725123, 44.344234}, {11.724647, 44.344954}, {11.724536, 44.345022}, {11.724414, 44.345049},
    {11.724243, 44.345054}, {11.724106, 44.345029}, {11.721985, 44.344453}, {11.721232, 44.344245},
    {11.720822, 44.344139}, {11.720465, 44.344081}, {11.720224, 44.344050},
};

constexpr double magny_cours_outline[][2] = {
    {3.163710, 46.864076}, {3.165739, 46.865204}, {3.165897, 46.865390}, {3.165972, 46.865539},
    {3.165991, 46.866053}, {3.165983, 46.866711}, {3.165916, 46.866828}, {3.165724, 46.867081},
    {3.165631, 46.867377}, {3.165646, 46.867582}, {3.165682, 46.867680}, {3.165802, 46.867898},
    {3.165989, 46.868066}, {3.166202, 46.868195}, {3.166392, 46.868283}, {3.166687, 46.868361},
    {3.167003, 46.868387}, {3.167277, 46.868381}, {3.167598, 46.868312}, {3.167830, 46.868210},
    {3.167998, 46.868097}, {3.168192, 46.867901}, {3.168645, 46.867246}, {3.168865, 46.866859},
    {3.168976, 46.866560}, {3.169031, 46.866330}, {3.169239, 46.864033}, {3.169239, 46.863793},
    {3.169188, 46.863342}, {3.169097, 46.862975}, {3.167903, 46.859974}, {3.167834, 46.859889},
    {3.167705, 46.859873}, {3.167615, 46.859912}, {3.167562, 46.859997}, {3.167373, 46.860863},
    {3.167624, 46.862048}, {3.167666, 46.862205}, {3.167584, 46.864608}, {3.167605, 46.864684},
    {3.167694, 46.864763}, {3.167953, 46.864930}, {3.168075, 46.865051}, {3.168172, 46.865245},
    {3.168204, 46.865428}, {3.168191, 46.865796}, {3.168077, 46.866289}, {3.167879, 46.866767},
    {3.167715, 46.866952}, {3.167502, 46.867086}, {3.167256, 46.867147}, {3.166963, 46.867107},
    {3.166820, 46.867007}, {3.166740, 46.866912}, {3.166742, 46.866777}, {3.166795, 46.866660},
    {3.167068, 46.866376}, {3.167139, 46.866262}, {3.167207, 46.866063}, {3.167221, 46.865821},
    {3.167150, 46.865592}, {3.166847, 46.864933}, {3.166786, 46.864741}, {3.166744, 46.864557},
    {3.166788, 46.861659}, {3.166725, 46.861561}, {3.166198, 46.861160}, {3.166146, 46.861066},
    {3.166125, 46.860788}, {3.166130, 46.860617}, {3.166182, 46.860276}, {3.166252, 46.860077},
    {3.166619, 46.859239}, {3.166576, 46.859181}, {3.166323, 46.859125}, {3.166068, 46.859148},
    {3.165818, 46.859217}, {3.165459, 46.859393}, {3.165130, 46.859592}, {3.164774, 46.859887},
    {3.163459, 46.860921}, {3.163145, 46.861131}, {3.162629, 46.861395}, {3.162142, 46.861555},
    {3.160138, 46.862008}, {3.160081, 46.862058}, {3.160075, 46.862139}, {3.160296, 46.862418},
    {3.160748, 46.862775}, {3.160900, 46.862841}, {3.161014, 46.862791}, {3.161115, 46.862732},
    {3.161218, 46.862720}, {3.161530, 46.862877},
};

constexpr double monaco_outline[][2] = {
    {7.427135, 43.739440}, {7.427135, 43.739511}, {7.427159, 43.739582}, {7.427206, 43.739652},
    {7.427259, 43.739728}, {7.427360, 43.739836}, {7.428662, 43.741052}, {7.428745, 43.741090},
    {7.428857, 43.741095}, {7.428970, 43.741062}, {7.429053, 43.741000}, {7.429082, 43.740944},
    {7.429100, 43.740864}, {7.429106, 43.740765}, {7.429135, 43.740694}, {7.429195, 43.740614},
    {7.429260, 43.740553}, {7.429372, 43.740425}, {7.429449, 43.740289}, {7.429496, 43.740241},
    {7.429585, 43.740204}, {7.429668, 43.740218}, {7.429721, 43.740251}, {7.429739, 43.740317},
    {7.429727, 43.740359}, {7.429692, 43.740397}, {7.429508, 43.740510}, {7.429343, 43.740680},
    {7.429307, 43.740741}, {7.429295, 43.740802}, {7.429319, 43.740845}, {7.429384, 43.740897},
    {7.429437, 43.740930}, {7.429704, 43.741000}, {7.430023, 43.741090}, {7.430153, 43.741099},
    {7.430236, 43.741080}, {7.430296, 43.741052}, {7.430331, 43.741010}, {7.430355, 43.740958},
    {7.430331, 43.740359}, {7.430088, 43.739737}, {7.429952, 43.739421}, {7.429739, 43.739115},
    {7.429508, 43.738813}, {7.429206, 43.738516}, {7.428780, 43.738200}, {7.428313, 43.737922},
    {7.427910, 43.737743}, {7.427472, 43.737588}, {7.427052, 43.737474}, {7.426182, 43.737314},
    {7.425714, 43.737262}, {7.425596, 43.737234}, {7.425531, 43.737201}, {7.425489, 43.737149},
    {7.425442, 43.737083}, {7.425389, 43.737055}, {7.425217, 43.737036}, {7.425140, 43.737036},
    {7.424998, 43.737074}, {7.424898, 43.737079}, {7.423690, 43.736937}, {7.422560, 43.736824},
    {7.422406, 43.736810}, {7.422293, 43.736791}, {7.422193, 43.736749}, {7.422104, 43.736673},
    {7.422021, 43.736536}, {7.421926, 43.736376}, {7.421843, 43.736202}, {7.421784, 43.735994},
    {7.421766, 43.735806}, {7.421778, 43.735547}, {7.421832, 43.735339}, {7.421891, 43.735254},
    {7.422157, 43.735080}, {7.422228, 43.735000}, {7.422412, 43.734312}, {7.422406, 43.734246},
    {7.422358, 43.734194}, {7.422299, 43.734151}, {7.422228, 43.734085}, {7.422199, 43.734024},
    {7.422199, 43.733944}, {7.422423, 43.733435}, {7.422607, 43.733180}, {7.422909, 43.732916},
    {7.423057, 43.732841}, {7.423193, 43.732789}, {7.423341, 43.732742}, {7.423447, 43.732652},
    {7.423471, 43.732563}, {7.423465, 43.732516}, {7.423412, 43.732473}, {7.423234, 43.732435},
    {7.423021, 43.732398}, {7.422784, 43.732365}, {7.422631, 43.732369}, {7.422512, 43.732402},
    {7.422459, 43.732445}, {7.422429, 43.732478}, {7.422418, 43.732534}, {7.422400, 43.732600},
    {7.422364, 43.732681}, {7.422074, 43.732982}, {7.421873, 43.733298}, {7.421725, 43.733595},
    {7.421465, 43.734340}, {7.421376, 43.734703}, {7.421293, 43.735070}, {7.421216, 43.735735},
    {7.421234, 43.735966}, {7.421305, 43.736211}, {7.421382, 43.736452}, {7.421417, 43.736560},
    {7.421441, 43.736683}, {7.421417, 43.736824}, {7.421441, 43.736895}, {7.421500, 43.736956},
    {7.421613, 43.736994}, {7.421737, 43.737008}, {7.422222, 43.737036}, {7.422654, 43.737088},
    {7.422974, 43.737140}, {7.423767, 43.737314}, {7.424098, 43.737375}, {7.424406, 43.737418},
    {7.424785, 43.737456}, {7.425040, 43.737517}, {7.425714, 43.737767}, {7.425957, 43.737819},
    {7.426354, 43.737885}, {7.426726, 43.737927}, {7.427040, 43.737969}, {7.427259, 43.738040},
    {7.427472, 43.738163}, {7.427614, 43.738271}, {7.427727, 43.738384}, {7.427786, 43.738493},
    {7.427786, 43.738625}, {7.427750, 43.738738}, {7.427703, 43.738841}, {7.427620, 43.738964},
    {7.427526, 43.739082}, {7.427419, 43.739171}, {7.427301, 43.739256}, {7.427182, 43.739346},
};

constexpr double indianapolis_outline[][2] = {
    {-86.238851, 39.793155}, {-86.238930, 39.798968}, {-86.238899, 39.799057}, {-86.238842, 39.799102},
    {-86.238748, 39.799124}, {-86.238529, 39.799128}, {-86.238191, 39.799127}, {-86.238058, 39.799141},
    {-86.237936, 39.799177}, {-86.237837, 39.799220}, {-86.237736, 39.799308}, {-86.237671, 39.799418},
    {-86.237655, 39.799522}, {-86.237663, 39.799634}, {-86.237701, 39.799953}, {-86.237701, 39.800064},
    {-86.237685, 39.800171}, {-86.237619, 39.800362}, {-86.237487, 39.800574}, {-86.237333, 39.800734},
    {-86.237216, 39.800821}, {-86.237030, 39.800928}, {-86.236679, 39.801064}, {-86.236255, 39.801213},
    {-86.236150, 39.801235}, {-86.236015, 39.801229}, {-86.235911, 39.801199}, {-86.235716, 39.801097},
    {-86.235573, 39.800961}, {-86.235528, 39.800897}, {-86.235476, 39.800788}, {-86.235461, 39.800691},
    {-86.235451, 39.800412}, {-86.235449, 39.800001}, {-86.235438, 39.799689}, {-86.235449, 39.799606},
    {-86.235491, 39.799497}, {-86.235568, 39.799381}, {-86.235684, 39.799285}, {-86.237100, 39.798503},
    {-86.237241, 39.798384}, {-86.237323, 39.798230}, {-86.237331, 39.798148}, {-86.237307, 39.798012},
    {-86.237267, 39.797919}, {-86.237144, 39.797795}, {-86.237032, 39.797715}, {-86.236915, 39.797660},
    {-86.236759, 39.797615}, {-86.236608, 39.797602}, {-86.236450, 39.797607}, {-86.236250, 39.797651},
    {-86.235770, 39.797904}, {-86.235660, 39.797948}, {-86.235555, 39.797963}, {-86.235451, 39.797958},
    {-86.235295, 39.797901}, {-86.235162, 39.797802}, {-86.235037, 39.797629}, {-86.234994, 39.797530},
    {-86.234981, 39.797435}, {-86.234915, 39.792755}, {-86.234894, 39.792641}, {-86.234878, 39.792614},
    {-86.234827, 39.792527}, {-86.234730, 39.792429}, {-86.234593, 39.792336}, {-86.234521, 39.792304},
    {-86.234352, 39.792253}, {-86.234222, 39.792233}, {-86.234115, 39.792223}, {-86.233696, 39.792242},
    {-86.233509, 39.792247}, {-86.233369, 39.792232}, {-86.233213, 39.792179}, {-86.233126, 39.792134},
    {-86.233040, 39.792066}, {-86.232991, 39.792005}, {-86.232945, 39.791915}, {-86.232912, 39.791821},
    {-86.232859, 39.791732}, {-86.232802, 39.791666}, {-86.232716, 39.791612}, {-86.232616, 39.791574},
    {-86.232519, 39.791550}, {-86.232425, 39.791540}, {-86.232264, 39.791538}, {-86.231410, 39.791583},
    {-86.231298, 39.791559}, {-86.231193, 39.791502}, {-86.231142, 39.791444}, {-86.231096, 39.791374},
    {-86.231005, 39.791139}, {-86.230961, 39.790914}, {-86.230963, 39.790786}, {-86.230976, 39.790668},
    {-86.231078, 39.790152}, {-86.231208, 39.789479}, {-86.231267, 39.789332}, {-86.231341, 39.789169},
    {-86.231518, 39.788955}, {-86.231712, 39.788759}, {-86.231903, 39.788619}, {-86.232232, 39.788451},
    {-86.232596, 39.788328}, {-86.232866, 39.788270}, {-86.233211, 39.788230}, {-86.234138, 39.788174},
    {-86.235328, 39.788133}, {-86.236023, 39.788120}, {-86.236291, 39.788143}, {-86.236572, 39.788188},
    {-86.236772, 39.788235}, {-86.236896, 39.788274}, {-86.237234, 39.788398}, {-86.237446, 39.788496},
    {-86.237796, 39.788701}, {-86.238002, 39.788874}, {-86.238115, 39.788965}, {-86.238270, 39.789118},
    {-86.238523, 39.789436}, {-86.238685, 39.789757}, {-86.238769, 39.790084}, {-86.238794, 39.790268},
    {-86.238820, 39.790546},
};

constexpr double hockenheim_outline[][2] = {
    {8.565865, 49.327768}, {8.565045, 49.328856}, {8.564246, 49.329827}, {8.564229, 49.329902},
    {8.564264, 49.329978}, {8.564625, 49.330515}, {8.564797, 49.330756}, {8.564980, 49.330977},
    {8.565176, 49.331170}, {8.565371, 49.331335}, {8.565732, 49.331609}, {8.566513, 49.332132},
    {8.568922, 49.333777}, {8.569023, 49.333810}, {8.569159, 49.333824}, {8.569272, 49.333791},
    {8.569390, 49.333720}, {8.569520, 49.333584}, {8.569615, 49.333414}, {8.569633, 49.333268},
    {8.569627, 49.333065}, {8.569650, 49.332957}, {8.569686, 49.332863}, {8.569787, 49.332731},
    {8.569899, 49.332636}, {8.570094, 49.332542}, {8.570662, 49.332316}, {8.571266, 49.332094},
    {8.571900, 49.331887}, {8.572497, 49.331703}, {8.572947, 49.331580}, {8.573509, 49.331453},
    {8.574066, 49.331354}, {8.574551, 49.331279}, {8.575202, 49.331203}, {8.575652, 49.331166},
    {8.576173, 49.331137}, {8.576611, 49.331133}, {8.577179, 49.331151}, {8.577736, 49.331189},
    {8.578298, 49.331260}, {8.578931, 49.331368}, {8.580109, 49.331628}, {8.583980, 49.332584},
    {8.584104, 49.332599}, {8.584211, 49.332580}, {8.584276, 49.332523}, {8.584294, 49.332462},
    {8.584264, 49.332405}, {8.584193, 49.332358}, {8.582707, 49.331722}, {8.579606, 49.330388},
    {8.579387, 49.330331}, {8.579144, 49.330317}, {8.575729, 49.330595}, {8.575581, 49.330595},
    {8.575480, 49.330539}, {8.575421, 49.330416}, {8.575404, 49.330218}, {8.575433, 49.329968},
    {8.575528, 49.329766}, {8.575688, 49.329577}, {8.575889, 49.329403}, {8.575966, 49.329304},
    {8.575995, 49.329200}, {8.575995, 49.329106}, {8.575954, 49.329007}, {8.575853, 49.328870},
    {8.575729, 49.328757}, {8.575575, 49.328658}, {8.575273, 49.328502}, {8.573628, 49.327786},
    {8.571675, 49.326956}, {8.571497, 49.326895}, {8.571302, 49.326853}, {8.571124, 49.326843},
    {8.570923, 49.326857}, {8.570751, 49.326881}, {8.570580, 49.326928}, {8.570414, 49.326999},
    {8.570236, 49.327102}, {8.570017, 49.327277}, {8.568265, 49.328625}, {8.568135, 49.328696},
    {8.567987, 49.328743}, {8.567827, 49.328752}, {8.567668, 49.328743}, {8.567531, 49.328700},
    {8.567425, 49.328630}, {8.567336, 49.328545}, {8.567289, 49.328446}, {8.567283, 49.328342},
    {8.567312, 49.328224}, {8.567597, 49.327649}, {8.567668, 49.327555}, {8.567774, 49.327456},
    {8.567928, 49.327371}, {8.568094, 49.327319}, {8.568449, 49.327230}, {8.568620, 49.327168},
    {8.568751, 49.327088}, {8.568893, 49.326975}, {8.569337, 49.326565}, {8.569414, 49.326452},
    {8.569443, 49.326372}, {8.569431, 49.326287}, {8.569396, 49.326197}, {8.569289, 49.326108},
    {8.569112, 49.326014}, {8.568455, 49.325707}, {8.568230, 49.325627}, {8.568076, 49.325608},
    {8.567904, 49.325608}, {8.567703, 49.325636}, {8.567520, 49.325712}, {8.567354, 49.325820},
    {8.567206, 49.325957}, {8.567076, 49.326108},
};
// Equirectangular projection about the mean point: x is metres east and z metres north. At Imola's
// latitude, about 44.34 degrees, one degree of longitude is 111320 × cos(44.34°), about 79,600 m.
template <std::size_t N> std::vector<Vec2> outline_metres(const double (&lon_lat)[N][2]) {
    double lon0 = 0, lat0 = 0;
    for (const auto& p : lon_lat) lon0 += p[0], lat0 += p[1];
    lon0 /= N, lat0 /= N;
    const double kx = 111320.0 * std::cos(lat0 * std::numbers::pi / 180), kz = 110574.0;
    std::vector<Vec2> out;
    for (const auto& p : lon_lat) out.push_back({(p[0] - lon0) * kx, (p[1] - lat0) * kz});
    return out;
}

double distance(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Includes the closing leg from the last point back to the first.
double closed_length(const std::vector<Vec2>& pts) {
    double total = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) total += distance(pts[i], pts[(i + 1) % pts.size()]);
    return total;
}

// Points every `spacing` metres (the last one short of the first) along a closed polyline, with
// optional values carried along by linear interpolation.
std::vector<Vec2> resample_closed(const std::vector<Vec2>& pts, double spacing,
                                  std::vector<std::vector<double>*> values = {}) {
    // The count is rounded so the step comes out close to the requested spacing and the loop
    // closes evenly; a 4930 m loop at 5 m gives 986 points exactly 5 m apart. At least 8 points
    // are kept. Each vector in values must hold one entry per input point, and each is replaced by
    // one entry per output point.
    const double total = closed_length(pts);
    const std::size_t count = std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(total / spacing)));
    const double step = total / static_cast<double>(count);
    std::vector<Vec2> out;
    std::vector<std::vector<double>> new_values(values.size());
    std::size_t seg = 0;
    double seg_start = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double s = step * static_cast<double>(k);
        // s only grows, so the segment search resumes where it stopped. The bound on seg leaves
        // the closing leg for any rounding overshoot at the end of the lap.
        while (true) {
            const double len = distance(pts[seg], pts[(seg + 1) % pts.size()]);
            if (s <= seg_start + len || seg + 1 >= pts.size()) break;
            seg_start += len;
            ++seg;
        }
        const Vec2 a = pts[seg], b = pts[(seg + 1) % pts.size()];
        const double len = distance(a, b);
        // A zero-length leg (repeated point) takes its start point and avoids dividing by zero.
        const double f = len > 0 ? std::clamp((s - seg_start) / len, 0.0, 1.0) : 0;
        out.push_back({a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f});
        for (std::size_t v = 0; v < values.size(); ++v) {
            const auto& src = *values[v];
            const double va = src[seg], vb = src[(seg + 1) % src.size()];
            new_values[v].push_back(va + (vb - va) * f);
        }
    }
    for (std::size_t v = 0; v < values.size(); ++v) *values[v] = std::move(new_values[v]);
    return out;
}

// Gaussian smoothing of evenly spaced closed-loop values (sigma in samples).
std::vector<double> smooth_closed(const std::vector<double>& v, double sigma) {
    // The kernel is cut off at 3 sigma and renormalised by its weight sum; sigma 2 gives a reach
    // of 6 and 13 weights. Indices wrap around the loop, and the double modulo keeps negative i +
    // k in range. sigma has to be above zero.
    const int n = static_cast<int>(v.size());
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights;
    for (int k = -reach; k <= reach; ++k) weights.push_back(std::exp(-0.5 * k * k / (sigma * sigma)));
    std::vector<double> out(v.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0, wsum = 0;
        for (int k = -reach; k <= reach; ++k) {
            const double w = weights[static_cast<std::size_t>(k + reach)];
            sum += w * v[static_cast<std::size_t>(((i + k) % n + n) % n)];
            wsum += w;
        }
        out[static_cast<std::size_t>(i)] = sum / wsum;
    }
    return out;
}

// Smooths x and z as two separate closed series, which only works for evenly spaced points.
std::vector<Vec2> smooth_closed(const std::vector<Vec2>& pts, double sigma) {
    std::vector<double> xs, zs;
    for (const Vec2& p : pts) xs.push_back(p.x), zs.push_back(p.z);
    xs = smooth_closed(xs, sigma);
    zs = smooth_closed(zs, sigma);
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < pts.size(); ++i) out.push_back({xs[i], zs[i]});
    return out;
}

// One pass of Chaikin's corner cutting on a closed polyline; the first point stays near the
// start of the first leg.
std::vector<Vec2> cut_corners(const std::vector<Vec2>& pts) {
    // Each leg becomes its two quarter points, so the point count doubles on every pass; four
    // passes make sixteen points per traced point.
    std::vector<Vec2> out;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        out.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.z + 0.25 * b.z});
        out.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.z + 0.75 * b.z});
    }
    return out;
}

// Eases every bend of a closed polyline of points about 1 m apart until its radius is at least
// min_radius: points where the curvature is too high are moved towards their neighbours, a few
// metres either side, over repeated passes.
std::vector<Vec2> round_tight_bends(std::vector<Vec2> pts, double min_radius) {
    // Curvature at each point is that of the circle through the points three steps before and
    // after: 2|cross| / (|ab| |bc| |ca|) = 1/R. A point over the limit marks itself and the three
    // points on each side. Each marked point then moves to half itself plus a quarter of each
    // neighbour. This runs until nothing is over the limit or 400 passes have run, then the result
    // is resampled at 1 m because the moves shift the spacing. For a 12 m wide road the limit is
    // 12/2 + 6 = 12 m, so any curvature above 1/12 is eased.
    const std::size_t n = pts.size();
    constexpr std::size_t span = 3;
    for (int pass = 0; pass < 400; ++pass) {
        std::vector<bool> tight(n, false);
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = pts[(i + n - span) % n], b = pts[i], c = pts[(i + span) % n];
            const double abx = b.x - a.x, abz = b.z - a.z, bcx = c.x - b.x, bcz = c.z - b.z;
            const double d = std::hypot(abx, abz) * std::hypot(bcx, bcz) * std::hypot(c.x - a.x, c.z - a.z);
            if (d > 0 && 2 * std::fabs(abx * bcz - abz * bcx) / d > 1 / min_radius) {
                for (std::size_t k = 0; k <= 2 * span; ++k) tight[(i + n + k - span) % n] = true;
                any = true;
            }
        }
        if (!any) break;
        // Moves are computed from a copy so that each point sees its neighbours as they were
        // before this pass.
        const std::vector<Vec2> before = pts;
        for (std::size_t i = 0; i < n; ++i) {
            if (!tight[i]) continue;
            const Vec2 a = before[(i + n - 1) % n], c = before[(i + 1) % n];
            pts[i] = {0.5 * before[i].x + 0.25 * (a.x + c.x), 0.5 * before[i].z + 0.25 * (a.z + c.z)};
        }
    }
    return resample_closed(pts, 1.0);
}

// Turtle drawing for the hand-laid forest loop of the long Hockenheim: straights and arcs from a
// point and a compass bearing (degrees clockwise from north).
class Turtle {
public:
    // Bearings are in degrees clockwise from north; x grows east and z grows north, as in
    // outline_metres.
    Turtle(Vec2 start, double bearing) : pos_(start), bearing_(bearing) {}
    void straight(double length) {
        // Straights are split into pieces of at most 4 m, with at least one piece.
        const int n = std::max(1, static_cast<int>(length / 4));
        for (int k = 0; k < n; ++k) step(length / n, 0);
    }
    // Positive angle turns right.
    void arc(double angle, double radius) {
        // Arcs use pieces of about 2 m, with at least 2: arc(28, 30) is 28·π/180·30 ≈ 14.7 m, so 7
        // steps of about 2.1 m turning 4 degrees each.
        const double length = std::fabs(angle) * std::numbers::pi / 180 * radius;
        const int n = std::max(2, static_cast<int>(length / 2));
        for (int k = 0; k < n; ++k) step(length / n, angle / n);
    }
    const std::vector<Vec2>& points() const { return points_; }
    Vec2 position() const { return pos_; }

private:
    void step(double length, double turn) {
        bearing_ += turn;
        // Each step runs along the bearing halfway through its turn, so the chord follows the arc
        // rather than its start tangent.
        const double b = (bearing_ - turn / 2) * std::numbers::pi / 180;
        pos_.x += std::sin(b) * length;
        pos_.z += std::cos(b) * length;
        points_.push_back(pos_);
    }
    Vec2 pos_;
    double bearing_;
    std::vector<Vec2> points_;
};

// The forest loop of the long Hockenheim (6.825 km, used until 2001): from the Nordkurve exit
// (bearing 44 degrees) along the first straight to the Jim Clark chicane, a gentle right bend,
// the Ostkurve chicane and the Ostkurve, back along the second straight through the Senna chicane
// and round the Agip curve into the stadium at `stadium_entry`. The two straights are solved so
// that the loop closes.
std::vector<Vec2> hockenheim_forest(Vec2 from, Vec2 stadium_entry) {
    // Straights do not change the bearing, and the two chicane pairs turn by equal and opposite
    // angles, so each straight length adds a fixed vector to the end point.
    auto draw = [&](double first, double second) {
        Turtle t(from, 44);
        t.straight(first);
        t.arc(28, 30);  // Jim Clark chicane
        t.arc(-28, 30);
        t.straight(250);
        t.arc(15, 900); // the long bend towards the Ostkurve
        t.straight(450);
        t.arc(-22, 35); // Ostkurve chicane
        t.arc(22, 35);
        t.arc(156, 110); // Ostkurve
        t.straight(second * 0.6);
        t.arc(32, 22);  // Senna chicane
        t.arc(-32, 22);
        t.straight(second * 0.4);
        t.arc(22, 250); // Agip curve
        return t;
    };
    // The end point is affine in the two straight lengths: solve for the one that meets the stadium.
    const Vec2 e00 = draw(0, 0).position(), e10 = draw(1000, 0).position(), e01 = draw(0, 1000).position();
    const double ax = (e10.x - e00.x) / 1000, az = (e10.z - e00.z) / 1000;
    const double cx = (e01.x - e00.x) / 1000, cz = (e01.z - e00.z) / 1000;
    const double rx = stadium_entry.x - e00.x, rz = stadium_entry.z - e00.z;
    const double det = ax * cz - az * cx;
    const double first = (rx * cz - rz * cx) / det, second = (ax * rz - az * rx) / det;
    std::vector<Vec2> pts = draw(first, second).points();
    // The last drawn point lies on stadium_entry, which the caller adds from the stadium outline.
    pts.pop_back(); // the stadium entry itself follows
    return pts;
}

// A chicane pushed sideways into a straight around point `at` (metres to the right of travel).
void insert_chicane(std::vector<Vec2>& pts, std::size_t at, double offset, double half_length) {
    // Needs a point on each side of at (0 < at < size − 1). The two neighbours set the direction
    // of travel, and right is that direction turned a quarter clockwise: heading north (0, 1)
    // gives east (1, 0).
    const Vec2 prev = pts[at - 1], next = pts[at + 1], mid = pts[at];
    const double len = distance(prev, next);
    const Vec2 d{(next.x - prev.x) / len, (next.z - prev.z) / len};
    const Vec2 right{d.z, -d.x};
    auto along = [&](double a, double side) {
        return Vec2{mid.x + d.x * a + right.x * side, mid.z + d.z * a + right.z * side};
    };
    const std::vector<Vec2> chicane = {along(-2 * half_length, 0), along(-half_length * 0.4, offset),
                                       along(half_length * 0.4, offset), along(2 * half_length, 0)};
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(at));
    pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(at), chicane.begin(), chicane.end());
}

// outline is in metres. lap_length is the target lap in metres, and width is the full road width,
// split equally left and right by hand_laid_track.
struct HandLaid {
    std::vector<Vec2> outline;
    double lap_length;
    double width;
    std::string note;
};

// Knows exactly the five stems that have an empty database name in layout_plans. The first point
// of each returned outline is where the lap starts.
std::optional<HandLaid> hand_laid_outline(const std::string& stem) {
    if (stem == "imol") {
        // The 2000 layout still had the Variante Bassa, a right-left flick before the pit straight.
        std::vector<Vec2> pts = outline_metres(imola_outline);
        insert_chicane(pts, 80, 9, 22);
        // The start/finish line lies half-way along the straight leg before the outline's first point.
        const Vec2 a = pts.back(), b = pts.front();
        // The midpoint of the closing leg is added at the end and then rotated to the front,
        // making it the first point.
        pts.push_back({(a.x + b.x) / 2, (a.z + b.z) / 2});
        std::rotate(pts.begin(), pts.end() - 1, pts.end());
        return HandLaid{pts, 4930, 12, "Imola (2000 layout with the Variante Bassa)"};
    }
    if (stem == "mgca") {
        // The traced outline has the later final chicane (Lycee); scaled to the lap of 2000.
        return HandLaid{outline_metres(magny_cours_outline), 4250, 12,
                        "Magny-Cours (final chicane as in later years, scaled to the 2000 lap)"};
    }
    if (stem == "mnca") {
        // The outline begins at Casino Square; the lap begins on the Boulevard Albert 1er.
        std::vector<Vec2> pts = outline_metres(monaco_outline);
        // Index 109 of the traced outline becomes the first point.
        std::rotate(pts.begin(), pts.begin() + 109, pts.end());
        return HandLaid{pts, 3370, 9, "Monaco"};
    }
    if (stem == "indy") {
        return HandLaid{outline_metres(indianapolis_outline), 4192, 13,
                        "Indianapolis road course (run clockwise, start on the oval's front straight)"};
    }
    if (stem == "hcka") {
        // The stadium of the present circuit joined to the forest loop of 2000, laid out by hand.
        const std::vector<Vec2> modern = outline_metres(hockenheim_outline);
        // Keeps the modern outline's points 0 to 12, the forest loop from point 12 to point 71,
        // then points 71 to the end; modern points 13 to 70 are left out.
        std::vector<Vec2> pts(modern.begin(), modern.begin() + 13);
        const std::vector<Vec2> forest = hockenheim_forest(modern[12], modern[71]);
        pts.insert(pts.end(), forest.begin(), forest.end());
        pts.insert(pts.end(), modern.begin() + 71, modern.end());
        return HandLaid{pts, 6825, 12, "Hockenheim (long circuit of 2000; forest loop laid out by hand)"};
    }
    return std::nullopt;
}

// Returns the cells of every row one after another, row by row. Empty lines and lines starting
// with '#' are skipped. Cells beyond columns are ignored, a row with fewer cells is an error, and
// std::stod throws on a cell that does not start with a number.
std::vector<double> read_csv_rows(const std::filesystem::path& path, std::size_t columns, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return {};
    }
    std::vector<double> values;
    std::string line;
    const CNumbers c_numbers; // std::stod below
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream row(line);
        std::string cell;
        std::size_t n = 0;
        while (std::getline(row, cell, ',') && n < columns) {
            values.push_back(std::stod(cell));
            ++n;
        }
        if (n != columns) {
            if (error) *error = "bad row in " + path.string() + ": " + line;
            return {};
        }
    }
    return values;
}

// The racing line for circuits without an optimised one: towards the inside at the apex of each
// corner and the outside before and after it (a narrow minus a wide smoothing of the curvature).
std::vector<double> estimated_race_line(const CircuitGeometry& c) {
    // kappa is sampled at each station's arc length, accumulated from the distances between
    // stations so that it matches the length curvature() measures along.
    const std::size_t n = c.stations.size();
    const double spacing = c.length() / static_cast<double>(n);
    std::vector<double> kappa(n);
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        kappa[i] = c.curvature(s, 8);
        const Station& a = c.stations[i];
        const Station& b = c.stations[(i + 1) % n];
        s += std::hypot(b.x - a.x, b.z - a.z);
    }
    // With 5 m spacing the sigmas come out as 3.6, 12 and 2 samples. The narrow curve peaks at
    // each apex, and subtracting 0.55 of the wide one turns negative on the corner's run-in and
    // run-out.
    const std::vector<double> narrow = smooth_closed(kappa, 18 / spacing);
    const std::vector<double> wide = smooth_closed(kappa, 60 / spacing);
    std::vector<double> offset(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Positive offsets point left. Positive curvature has its inside on the left, as
        // check_track's edge test assumes, so f > 0 moves towards the inside. The room leaves 1.2
        // m from the edge, and a road narrower than that gives no offset at all.
        const double f = std::clamp(70.0 * (narrow[i] - 0.55 * wide[i]), -1.0, 1.0);
        const double room = f > 0 ? c.stations[i].w_left - 1.2 : c.stations[i].w_right - 1.2;
        offset[i] = f * std::max(room, 0.0);
    }
    return smooth_closed(offset, 10 / spacing);
}

// Heights along the lap: a few smooth waves, scaled to the circuit's relief.
std::vector<double> heights(const std::string& stem, std::size_t n, double relief) {
    // Hashes the stem with FNV-1a and then steps a linear congruential generator, so each circuit
    // always gets the same waves.
    unsigned seed = 2166136261u;
    for (char ch : stem) seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
    double phase[4], weight[4];
    for (int k = 0; k < 4; ++k) {
        seed = seed * 1103515245u + 12345u;
        // Phases fall in 0 to 6.282 radians; wave k has weight 1/(k+1) times a factor from 0.6 to
        // just under 1.0.
        phase[k] = (seed >> 8) % 6283 / 1000.0;
        weight[k] = 1.0 / (k + 1) * (0.6 + (seed >> 20) % 400 / 1000.0);
    }
    std::vector<double> y(n);
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        double v = 0;
        // Whole-number harmonics of the lap angle, so the height at the end of the lap meets the
        // height at the start.
        for (int k = 0; k < 4; ++k) v += weight[k] * std::sin((k + 1) * u + phase[k]);
        y[i] = v;
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // Rescaled so the lowest point is at 20 and the highest at 20 + relief.
    for (double& v : y) v = 20 + (v - lo) / (hi - lo) * relief;
    return y;
}

} // namespace

// An empty second entry marks the stems built by hand_laid_track; the others name a file in the
// track database.
const std::vector<LayoutPlan>& layout_plans() {
    static const std::vector<LayoutPlan> plans = {
        {"imol", "", 38},          {"a1ra", "Spielberg", 65},   {"brca", "Catalunya", 30},
        {"hcka", "", 6},           {"hgry", "Budapest", 34},    {"indy", "", 3},
        {"inta", "SaoPaulo", 40},  {"mgca", "", 12},            {"melb", "Melbourne", 3},
        {"mnca", "", 42},          {"mtra", "Montreal", 4},     {"monz", "Monza", 12},
        {"nurb", "Nuerburgring", 55}, {"sepa", "Sepang", 14},   {"silv", "Silverstone", 10},
        {"spaf", "Spa", 102},      {"szka", "Suzuka", 40},
    };
    return plans;
}

std::optional<SourceTrack> read_database_track(const std::filesystem::path& database, const std::string& name,
                                               std::string* error) {
    // The track file has four columns per row (x, z, right width, left width in that order) and
    // the racing line file has two (x, z).
    const std::vector<double> centre = read_csv_rows(database / "tracks" / (name + ".csv"), 4, error);
    if (centre.empty()) return std::nullopt;
    const std::vector<double> race = read_csv_rows(database / "racelines" / (name + ".csv"), 2, error);
    if (race.empty()) return std::nullopt;
    SourceTrack track;
    for (std::size_t i = 0; i + 3 < centre.size(); i += 4) {
        track.centre.push_back({centre[i], centre[i + 1]});
        track.w_right.push_back(centre[i + 2]);
        track.w_left.push_back(centre[i + 3]);
    }
    for (std::size_t i = 0; i + 1 < race.size(); i += 2) track.race_line.push_back({race[i], race[i + 1]});
    track.source = "TUMFTM racetrack-database " + name + " (OpenStreetMap-derived, LGPL-3.0)";
    return track;
}

// The same loop is scaled twice, because smoothing and bend rounding both shorten it; the second
// scaling brings the lap back to lap_length.
std::optional<SourceTrack> hand_laid_track(const std::string& stem) {
    const auto laid = hand_laid_outline(stem);
    if (!laid) return std::nullopt;
    // Round off the outline's corners (corner cutting rounds a bend in proportion to the legs
    // that meet there), then scale it to the lap length of 2000.
    std::vector<Vec2> pts = laid->outline;
    for (int pass = 0; pass < 4; ++pass) pts = cut_corners(pts);
    pts = smooth_closed(resample_closed(pts, 1.0), 2.0);
    double scale = laid->lap_length / closed_length(pts);
    for (Vec2& p : pts) p.x *= scale, p.z *= scale;
    // No bend tighter than the road is wide (the inner edge would fold over).
    pts = round_tight_bends(pts, laid->width / 2 + 6);
    scale = laid->lap_length / closed_length(pts);
    for (Vec2& p : pts) p.x *= scale, p.z *= scale;
    SourceTrack track;
    track.centre = pts;
    track.w_left.assign(pts.size(), laid->width / 2);
    track.w_right.assign(pts.size(), laid->width / 2);
    track.source = "laid out by hand: " + laid->note;
    return track;
}

CircuitGeometry place_track(const std::string& stem, const SourceTrack& track, double relief) {
    std::vector<double> w_left = track.w_left, w_right = track.w_right;
    // Every 5 m along the centre line, with the edge widths interpolated at the same points.
    const std::vector<Vec2> pts = resample_closed(track.centre, 5.0, {&w_left, &w_right});
    const std::size_t n = pts.size();

    // Rotation: the direction of travel at the first point goes to one of the two directions at
    // right angles to the start/finish line, whichever needs the smaller turn.
    const StartLine line = start_line_of(stem).value();
    const Vec2 mid = line.mid();
    const double line_angle = std::atan2(line.z2 - line.z1, line.x2 - line.x1);
    // The travel direction at the first point is a central difference taken from the last point to
    // the second.
    const Vec2 travel{pts[1].x - pts[n - 1].x, pts[1].z - pts[n - 1].z};
    const double travel_angle = std::atan2(travel.z, travel.x);
    double best = 0, best_abs = 1e9;
    for (double target : {line_angle + std::numbers::pi / 2, line_angle - std::numbers::pi / 2}) {
        // std::remainder wraps the turn into −π..π, so of the two right-angle directions the
        // nearer one wins. A track whose travel already crosses the line squarely is not turned.
        double turn = std::remainder(target - travel_angle, 2 * std::numbers::pi);
        if (std::fabs(turn) < best_abs) best_abs = std::fabs(turn), best = turn;
    }
    const double cs = std::cos(best), sn = std::sin(best);
    const Vec2 origin = pts[0];
    // Rotates about the first point and moves it onto the middle of the start/finish line, so the
    // lap begins at the line.
    auto place = [&](Vec2 p) {
        const double x = p.x - origin.x, z = p.z - origin.z;
        return Vec2{mid.x + cs * x - sn * z, mid.z + sn * x + cs * z};
    };

    CircuitGeometry circuit;
    circuit.stem = stem;
    circuit.source = track.source;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = place(pts[i]);
        Station st;
        st.x = p.x;
        st.z = p.z;
        st.w_left = w_left[i];
        st.w_right = w_right[i];
        circuit.stations.push_back(st);
    }
    circuit.update();

    // Racing line as lateral offsets.
    std::vector<double> race(n, 0);
    if (!track.race_line.empty()) {
        std::vector<std::pair<double, double>> samples; // unwrapped arc length, offset
        std::optional<double> hint;
        double unwrap = 0, last = 0;
        for (std::size_t j = 0; j < track.race_line.size(); ++j) {
            const Vec2 p = place(track.race_line[j]);
            // Each projection starts from the previous arc length as a hint. A drop of more than
            // half a lap means the line has crossed the start, so a lap is added and the arc
            // lengths keep growing.
            const double s = circuit.project(p.x, p.z, hint);
            if (hint && s < last - circuit.length() / 2) unwrap += circuit.length();
            last = s;
            hint = s;
            const Vec2 c = circuit.point(s);
            const Vec2 normal = circuit.left_normal(s);
            // The offset is the signed distance along the left normal, positive to the left, the
            // same sign race_n uses.
            samples.push_back({s + unwrap, (p.x - c.x) * normal.x + (p.z - c.z) * normal.z});
        }
        std::sort(samples.begin(), samples.end());
        const double len = circuit.length();
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                const Station& a = circuit.stations[i - 1];
                s += std::hypot(circuit.stations[i].x - a.x, circuit.stations[i].z - a.z);
            }
            // Offsets of the racing line samples just before and after s (wrapping round the lap).
            double value = samples.front().second;
            // The extra shifts find bracketing samples for stations before the first or after the
            // last unwrapped sample. If no shift finds a pair, the first sample's offset is used.
            for (double shift : {0.0, len, -len, 2 * len}) {
                const double target = s + shift;
                // Pairs with −1e300 as second sort before any real pair at the same arc length, so
                // the iterator lands on the first sample at or past target.
                auto it = std::lower_bound(samples.begin(), samples.end(), std::make_pair(target, -1e300));
                if (it == samples.begin() || it == samples.end()) continue;
                const auto& b = *it;
                const auto& a = *(it - 1);
                const double f = b.first > a.first ? (target - a.first) / (b.first - a.first) : 0;
                value = a.second + (b.second - a.second) * f;
                break;
            }
            race[i] = value;
        }
        race = smooth_closed(race, 1.0);
    } else {
        race = estimated_race_line(circuit);
    }
    const std::vector<double> y = heights(stem, n, relief);
    for (std::size_t i = 0; i < n; ++i) {
        Station& st = circuit.stations[i];
        // Keeps the racing line at least 0.8 m inside both edges.
        st.race_n = std::clamp(race[i], -(st.w_right - 0.8), st.w_left - 0.8);
        st.y = y[i];
    }
    return circuit;
}

// Returns a description of each problem found; an empty list means the circuit passed every check.
std::vector<std::string> check_track(const CircuitGeometry& c) {
    std::vector<std::string> problems;
    const StartLine line = start_line_of(c.stem).value();
    const double len = line.length();
    // Points whose distances to the two ends of the line sum to less than 1.5·len + 15 lie inside
    // an ellipse with the line's ends as foci.
    auto ellipse_sum = [&](Vec2 p) {
        return std::hypot(p.x - line.x1, p.z - line.z1) + std::hypot(p.x - line.x2, p.z - line.z2);
    };
    // Away from the line, no point of the road may come inside the ellipse lap analysis looks in.
    for (double s = 80; s < c.length() - 80; s += 2.5) {
        // Tests the right edge, the centre and the left edge. The first 80 m after the line and
        // the last 80 m before it are skipped because the road has to pass there. After a hit the
        // scan jumps 100 m ahead, so one close pass is reported once.
        for (double n : {-c.width_right(s), 0.0, c.width_left(s)}) {
            if (ellipse_sum(c.point(s, n)) < 1.5 * len + 15) {
                problems.push_back("road near the start/finish line at s=" + std::to_string(s));
                s += 100;
                break;
            }
        }
    }
    const PitLane pit = pit_lane_of(c);
    if (std::fabs(pit.lane_n) + pit.half_width > len / 2 - 0.5)
        problems.push_back("pit lane outside the start/finish line's reach");
    if (pit.box_last_s - pit.box_first_s < 20) problems.push_back("no room for pit boxes");
    // The semi-minor axis of the ellipse with foci at the line's ends and a distance sum of
    // 1.5·len: sqrt(0.75² − 0.5²)·len, about 0.56·len. The pit limits must reach 20 m beyond it on
    // both sides.
    const double depth = len * std::sqrt(0.75 * 0.75 - 0.25);
    if (pit.limit_out_s < depth + 20 || -pit.limit_in_s < depth + 20)
        problems.push_back("pit lane too short around the start/finish line");
    // The start/finish line lies on a straight, so lap timing does not depend on sampling.
    for (double s = -40; s <= 40; s += 5)
        if (std::fabs(c.curvature(s, 10)) > 1.0 / 300) {
            problems.push_back("bend near the start/finish line at s=" + std::to_string(s));
            break;
        }
    // The road's edges must not fold over in the tightest bends.
    for (double s = 0; s < c.length(); s += 2.5) {
        const double k = c.curvature(s, 5);
        const double inner = k > 0 ? c.width_left(s) : c.width_right(s);
        // Fails where the bend's radius is smaller than the inner half-width plus 0.5 m, because
        // there the inner edge would cross itself.
        if (std::fabs(k) * (inner + 0.5) > 1) {
            problems.push_back("bend tighter than the road is wide at s=" + std::to_string(s));
            break;
        }
    }
    // The lap must start on the line, at right angles to it.
    const Vec2 t = c.tangent(0);
    const double dot = (t.x * (line.x2 - line.x1) + t.z * (line.z2 - line.z1)) / len;
    // The tangent may stray from the perpendicular to the line by a cosine of at most 0.02, which
    // is about 1.15 degrees.
    if (std::fabs(dot) > 0.02) problems.push_back("lap does not start at right angles to the line");
    return problems;
}

} // namespace tarvex::tools
