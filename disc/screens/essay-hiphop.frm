; The genre essay on Hip-hop.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-hiphop.frm")
  ("Include In History" true)
  ("History Text" "Hip-hop")
  ("Background Image" "article.bmp")
  ("Article" "essays/hiphop.rtf")
  ("Resource Table" "reading.tbl"))
