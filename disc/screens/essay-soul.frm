; The genre essay on Soul.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-soul.frm")
  ("Include In History" true)
  ("History Text" "Soul")
  ("Background Image" "article.bmp")
  ("Article" "essays/soul.rtf")
  ("Resource Table" "reading.tbl"))
