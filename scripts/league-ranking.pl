#!/usr/bin/perl
# Computes, apart from qrb-ibbs, the league list that every board of a demo league
# should show after a cycle: the ten best scores of all boards' local lists (each
# record carrying its board's name), empty places as blank records with score 0, and
# as record 11 the all-time high score with the lead text of place 1.
# Usage: league-ranking.pl OUT HIGH_SCORE_STATE "BBS Name=/path/QUORBA.IBT" ...
#   Boards are given in the order the co-ordinator first filed them; records of equal
#   score keep that order. HIGH_SCORE_STATE holds the all-time high score between
#   cycles (created when missing) and is updated; OUT receives the 814-byte list.
use strict;
use warnings;

my ($out, $state, @boards) = @ARGV;
defined $state && @boards or die "usage: $0 OUT HIGH_SCORE_STATE \"BBS=IBT\" ...\n";
my $pad = sub { my ($s, $w) = @_; substr($s . (' ' x $w), 0, $w) };
my $rtrim = sub { my $s = shift; $s =~ s/ +$//; $s };

sub slurp {
  my $file = shift;
  open(my $h, '<:raw', $file) or die "cannot read $file: $!\n";
  local $/;
  my $bytes = <$h>;
  return defined $bytes ? $bytes : '';
}

# Every record the league holds: each board's whole records, at most ten, stamped.
my @league;
for (@boards) {
  my ($bbs, $ibt) = /^(.*)=(.*)$/ or die "bad board '$_'\n";
  my $list = slurp($ibt);
  my $count = int(length($list) / 74);
  $count = 10 if $count > 10;
  for my $k (0 .. $count - 1) {
    my $r = substr($list, $k * 74, 74);
    push @league, {
      lead => substr($r, 0, 10),
      bbs => $rtrim->(substr($pad->($rtrim->($bbs), 25), 0, 25)),
      player => $rtrim->(substr($r, 35, 35)),
      score => unpack('l<', substr($r, 70, 4)),
      order => scalar @league,
    };
  }
}

# Only scores above zero take a place; equal scores keep their league order.
my @ranked = sort { $b->{score} <=> $a->{score} || $a->{order} <=> $b->{order} } grep { $_->{score} > 0 } @league;
splice(@ranked, 10) if @ranked > 10;
my $empty = { lead => ' ' x 10, bbs => '', player => '', score => 0 };
push @ranked, $empty while @ranked < 10;

my $record = sub {
  my ($lead, $bbs, $player, $score) = @_;
  $pad->($lead, 10) . $pad->($bbs, 25) . $pad->($player, 35) . pack('l<', $score);
};
my $list = join '', map { $record->($_->{lead}, $_->{bbs}, $_->{player}, $_->{score}) } @ranked;

# The all-time high score: 25 bytes board, 35 bytes player, 32-bit score; a new file
# reads as zero bytes. Place 1 takes it over when it reaches or passes it.
my $high = -e $state ? slurp($state) : '';
$high .= "\0" x (64 - length($high)) if length($high) < 64;
my ($hbbs, $hplayer, $hscore) = (substr($high, 0, 25), substr($high, 25, 35), unpack('l<', substr($high, 60, 4)));
my $first = $ranked[0];
if ($hscore <= $first->{score}) {
  ($hbbs, $hplayer, $hscore) = ($pad->($first->{bbs}, 25), $pad->($first->{player}, 35), $first->{score});
}
$list .= $pad->($first->{lead}, 10) . $hbbs . $hplayer . pack('l<', $hscore);

for ([ $state, $hbbs . $hplayer . pack('l<', $hscore) ], [ $out, $list ]) {
  my ($file, $bytes) = @$_;
  open(my $h, '>:raw', $file) or die "cannot write $file: $!\n";
  print $h $bytes;
  close($h) or die "cannot write $file: $!\n";
}
