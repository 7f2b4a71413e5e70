# bench/site_pages.pl ROOT PAGES FOLDERS: PAGES pages of about 1.8 KB spread over FOLDERS
# folders of ROOT, each with seven href and six src values in mixed case, as a
# small static site has them. For scripts/bench.
my ($root, $pages, $folders) = @ARGV;
my $body = '';
for my $i (1 .. 6) {
  $body .= qq{<p>Paragraph $i of the page, with a link to <a href="Pages/Section-$i/Item-$i.HTM">Item $i</a> and a picture <img src="Images/Photo-$i.JPG" alt="Photo $i">.</p>\n};
  $body .= qq{<p>Some plain text follows so that the page has a realistic share of words between its links; nothing here changes.</p>\n};
}
mkdir $root unless -d $root;
for my $f (0 .. $folders - 1) { mkdir sprintf("%s/folder-%02d", $root, $f) or die "$!"; }
for my $n (0 .. $pages - 1) {
  my $path = sprintf("%s/folder-%02d/page-%05d.htm", $root, $n % $folders, $n);
  open(my $out, '>', $path) or die "$path: $!";
  print $out qq{<html><head><title>Page $n</title>\n<link href="Styles/Main.CSS" rel="stylesheet"></head>\n<body>\n$body</body></html>\n};
  close($out) or die;
}
