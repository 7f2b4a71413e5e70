# A small site made on a Windows disk: mixed-case names, every reference form
# rename carries (href, src, addItem(, CSS url() and @import, an escaped space,
# a fragment, a root-relative path), a page inside a renamed folder, a script
# that builds picture names at run time ('Pics/pic' + n: the folder Pics is
# held, Pic2.GIF, which the script cannot build as it is spelled, is not), and
# two names that would collide.
# Every reference resolves exactly before any rename.
# Usage: . fixture.sh; make_site DIR
make_site() {
  local site=$1
  mkdir -p "$site/Pages/Sub" "$site/Images" "$site/Style" "$site/Scripts" "$site/Pics" "$site/twins"
  cat >"$site/Index.HTM" <<'PAGE'
<html><head><link href="Style/Main.CSS" rel="stylesheet">
<script src="Scripts/Menu.JS"></script></head><body>
<a href="Pages/About.HTM">About</a> <img src="Images/Logo.GIF" alt="Logo">
<a href="/Pages/Sub/Deep.HTM#Top">deep</a> <img src="Images/Photo%20One.JPG">
<img src="Pics/pic1.gif"> <img src="Pics/Other.GIF"> <a href="twins/A.htm">twin</a>
<script>var n = 2; var pic = 'Pics/pic' + n + '.gif';</script>
<a href="http://Example.COM/Pages/About.HTM">out</a>
</body></html>
PAGE
  printf '<a href="../Index.HTM">home</a> <img src='"'"'../Images/Logo.GIF'"'"'>\n<a href="Sub/Deep.HTM">deeper</a>\n' >"$site/Pages/About.HTM"
  printf '<a href="../../Index.HTM">home</a>\n<img src="../../Images/Photo%%20One.JPG">\n' >"$site/Pages/Sub/Deep.HTM"
  printf 'body { background: url("../Images/Logo.GIF") }\n@import url(Print.CSS);\n' >"$site/Style/Main.CSS"
  printf 'p { color: black }\n' >"$site/Style/Print.CSS"
  printf 'menu.addItem("Home", "/Index.HTM", "");\nmenu.addItem("About", "/Pages/About.HTM", "");\n' >"$site/Scripts/Menu.JS"
  printf 'GIF89a' >"$site/Images/Logo.GIF"
  printf 'JFIF' >"$site/Images/Photo One.JPG"
  for name in pic1.gif Pic2.GIF Other.GIF; do printf 'GIF89a' >"$site/Pics/$name"; done
  printf 'x' >"$site/twins/A.htm"
  printf 'x' >"$site/twins/a.htm"
}

# The names rename leaves, as `find` lists them, once it has done all it may.
renamed_names() {
  cat <<'NAMES'
.
./images
./images/logo.gif
./images/photo one.jpg
./index.htm
./pages
./pages/about.htm
./pages/sub
./pages/sub/deep.htm
./Pics
./Pics/other.gif
./Pics/pic1.gif
./Pics/pic2.gif
./scripts
./scripts/menu.js
./style
./style/main.css
./style/print.css
./twins
./twins/a.htm
./twins/A.htm
NAMES
}
