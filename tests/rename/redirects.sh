#!/usr/bin/env bash
# rename --redirects against the real servers from Debian's packages: each
# server is started on loopback with a configuration of our own in a scratch
# folder, its own test of the configuration passes with the generated rules,
# and every URL the rename changed (names with a space, '&', '%', a Windows-1251
# name among them) answers 301 with its new URL, which answers 200.
# Exits 77 only where neither server can start at all.
# Usage: redirects.sh QUELLOR-CLI
set -u
cli=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/fixture.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
failures=0
started=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# wait_for_port PORT: until something answers there, for at most 10 s.
wait_for_port() {
  for _ in $(seq 200); do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $1), 0.2)" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

make_site "$work/model"
mkdir "$work/model/Docs"
printf 'doc' >"$work/model/Docs/R&D 100%.HTM"
printf 'doc' >"$work/model/Docs/$(printf '\xcf\xf0\xe0\xe9\xf1')-List.HTM"
printf 'doc' >"$work/model/Docs/plus+sign(1).htm"
printf 'doc' >"$work/model/Docs/C#-Notes \$1.HTM"
# Every path of the model, for the list of what moved.
(cd "$work/model" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort) >"$work/before"

# rename_site FORMAT DIR RULES: a fresh copy renamed, with the rules and the
# list "OLD<TAB>NEW<TAB>kind" of what moved, paired by position in the listing.
rename_site() {
  local format=$1 site=$2 rules=$3
  cp -a "$work/model" "$site"
  "$cli" rename -r --redirects="$format" --redirects-file="$rules" "$site" >/dev/null 2>"$work/err"
  [ "$?" = 1 ] || fail "$format: rename's status: $(cat "$work/err")"  # the held and the twins
  python3 - "$site" "$work/before" >"$work/moves" <<'PY'
import os, sys
site = os.fsencode(sys.argv[1])
for line in open(sys.argv[2], 'rb'):
    old = line.rstrip(b'\n')
    if os.path.lexists(os.path.join(site, old)):
        continue  # kept its name
    new, folder = b'', site
    for name in old.split(b'/'):
        matches = [n for n in os.listdir(os.path.join(folder, new) if new else folder)
                   if n.lower() == name.lower()]
        new = os.path.join(new, matches[0]) if new else matches[0]
    kind = b'folder' if os.path.isdir(os.path.join(site, new)) else b'file'
    sys.stdout.buffer.write(old + b'\t' + new + b'\t' + kind + b'\n')
PY
}

# config_test_and_serve NAME PORT TEST-COMMAND -- SERVE-COMMAND...: the
# configuration test passes, and the server started in the background answers
# every moved URL as it should.
config_test_and_serve() {
  local name=$1 port=$2 test_command=$3
  shift 4
  if $test_command >"$work/t.out" 2>&1; then echo "ok: $name -t takes the rules"; else
    fail "$name -t: $(cat "$work/t.out")"
  fi
  "$@" >"$work/$name.out" 2>&1 &
  server_pid=$!
  if wait_for_port "$port"; then
    started=1
    python3 "$here/servers.py" "$port" "$work/moves" || fail "$name: the redirects do not all work"
  else
    echo "$name did not start: $(cat "$work/$name.out" "$work"/"$name"-error.log 2>/dev/null)"
  fi
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=
}

# --- Apache -------------------------------------------------------------------
if command -v apache2 >/dev/null && [ -d /usr/lib/apache2/modules ]; then
  rename_site apache "$work/apache-site" "$work/apache-site/.htaccess"
  grep -qx 'Redirect permanent "/Images" "/images"' "$work/apache-site/.htaccess" ||
    fail "apache: no rule for the renamed folder: $(head -5 "$work/apache-site/.htaccess")"
  port=$(free_port)
  modules=/usr/lib/apache2/modules
  user_lines=
  [ "$(id -u)" = 0 ] && user_lines="User nobody
Group $(id -gn nobody)"
  cat >"$work/apache.conf" <<CONF
ServerRoot $work
ServerName localhost
Listen 127.0.0.1:$port
PidFile $work/apache.pid
ErrorLog $work/apache2-error.log
DefaultRuntimeDir $work
Mutex file:$work default
$user_lines
LoadModule mpm_event_module $modules/mod_mpm_event.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule alias_module $modules/mod_alias.so
LoadModule dir_module $modules/mod_dir.so
LoadModule autoindex_module $modules/mod_autoindex.so
DocumentRoot "$work/apache-site"
<Directory "$work/apache-site">
  AllowOverride FileInfo Indexes
  Options Indexes
  Require all granted
</Directory>
CONF
  # .htaccess is read per request; apache2 -t reads it only when it is the
  # main configuration's, so the rules are tested there as well.
  { cat "$work/apache.conf"; echo "<Directory \"$work/apache-site\">"; cat "$work/apache-site/.htaccess"; echo "</Directory>"; } >"$work/apache-t.conf"
  config_test_and_serve apache2 "$port" "apache2 -t -f $work/apache-t.conf" -- \
    apache2 -f "$work/apache.conf" -DFOREGROUND
else
  echo "apache2 is not installed"
fi

# --- nginx --------------------------------------------------------------------
if command -v nginx >/dev/null; then
  rename_site nginx "$work/nginx-site" "$work/nginx-redirects.conf"
  port=$(free_port)
  user_line=
  [ "$(id -u)" = 0 ] && user_line="user nobody $(id -gn nobody);"
  mkdir -p "$work/nginx-temp"
  cat >"$work/nginx.conf" <<CONF
daemon off;
$user_line
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/nginx-temp/body;
  proxy_temp_path $work/nginx-temp/proxy;
  fastcgi_temp_path $work/nginx-temp/fastcgi;
  uwsgi_temp_path $work/nginx-temp/uwsgi;
  scgi_temp_path $work/nginx-temp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $work/nginx-site;
    autoindex on;
    include $work/nginx-redirects.conf;
  }
}
CONF
  local_nginx=(nginx -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf")
  config_test_and_serve nginx "$port" "${local_nginx[*]} -t" -- "${local_nginx[@]}"
else
  echo "nginx is not installed"
fi

# The rules file is never replaced, and -n writes none.
"$cli" rename -r --redirects=apache --redirects-file="$work/before" "$work/model" >/dev/null 2>"$work/err"
[ "$?" = 2 ] && grep -q 'exists already' "$work/err" || fail "an existing rules file: $(cat "$work/err")"
[ -e "$work/model/Index.HTM" ] || fail "a refused rules file still renamed the site"
"$cli" rename -r --redirects=apache --redirects-file="$work/nowhere/rules" "$work/model" \
  >/dev/null 2>"$work/err"
[ "$?" = 1 ] && grep -q 'rules: cannot be made: No such file or directory$' "$work/err" ||
  fail "a rules file that cannot be made: $(cat "$work/err")"
[ -e "$work/model/Index.HTM" ] || fail "a rules file that cannot be made still renamed the site"

if [ "$started" = 0 ] && [ "$failures" = 0 ]; then
  echo "no server could start here: skipped"
  exit 77
fi
[ "$failures" = 0 ] && echo "all checks passed"
exit "$((failures != 0))"
